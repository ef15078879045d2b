/*
 * Lays out the about dialog entirely in its constructor: a sunken panel fills the window, and
 * three labels stand on it at fixed pixel positions. Nothing is connected, so the dialog only
 * shows text until it is closed.
 */
#include "TFrmAbout.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

// The constructor does not set this; the code that opens the window has to.
TFrmAbout* FrmAbout = nullptr;

namespace {

QLabel* Caption(QWidget* parent, const char* name, int left, int top, const QString& text) {
  QLabel* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

// With CustomizeWindowHint the title bar has only the parts listed here, so there are no minimise
// or maximise buttons.
TFrmAbout::TFrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FrmAbout"));
  setWindowTitle(tr("软件版本"));
  // Set before the labels are made: they inherit it, and adjustSize measures them with it.
  QFont windowFont = font();
  windowFont.setPixelSize(11);
  setFont(windowFont);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Sunken);
  auto* fill = new QVBoxLayout(this);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(Panel1);

  Label1 = Caption(Panel1, "Label1", 40, 40, tr("串口工具软件"));
  Label2 = Caption(Panel1, "Label2", 40, 72, tr("版本 V 1.0"));
  Label3 = Caption(Panel1, "Label3", 40, 104, QStringLiteral("2018 - 08 - 08"));

  // Outer 232 x 188: the client area is 16 px narrower and 38 px shorter.
  move(693, 244);
  resize(232 - 16, 188 - 38);
}
