/*
 * A flat, text-only tool button that can show a painted lamp before its text and open a menu on
 * click.
 */
#include "StatusItem.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kDotSize = 10;

QIcon DotIcon(const QColor& colour) {
  QPixmap pixmap(kDotSize, kDotSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colour.darker(150));
  painter.setBrush(colour);
  // The half-pixel inset keeps the one-pixel outline inside the pixmap: centred on 0.5 to 9.5, it
  // covers 0 to 10.
  painter.drawEllipse(QRectF(0.5, 0.5, kDotSize - 1, kDotSize - 1));
  return QIcon(pixmap);
}

}  // namespace

TStatusItem::TStatusItem(const char* name, const QString& text, const QString& toolTip, QWidget* parent)
    : QToolButton(parent) {
  setObjectName(QString::fromLatin1(name));
  setText(text);
  setToolTip(toolTip);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setIconSize(QSize(kDotSize, kDotSize));
}

void TStatusItem::SetDot(const QColor& colour) {
  // Repeated reports of the same state cost no repaint of the icon. The initial colour is invalid,
  // matching the text-only style set in the constructor.
  if (colour == dot_) {
    return;
  }
  dot_ = colour;
  setIcon(colour.isValid() ? DotIcon(colour) : QIcon());
  setToolButtonStyle(colour.isValid() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonTextOnly);
}

void TStatusItem::SetChoices(QMenu* menu) {
  setMenu(menu);
  setPopupMode(QToolButton::InstantPopup);
}
