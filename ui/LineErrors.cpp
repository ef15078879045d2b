/*
 * Keeps running counts of line errors and shows them in a status-bar item whose text, tooltip and
 * colour Show rebuilds from the counts. Add and Reset both change the counts and then call Show,
 * so the display follows each change. A click on the item and the menu action lead to the same
 * Reset.
 */
#include "LineErrors.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "Application.h"
#include "CommCodes.h"
#include "StatusItem.h"

namespace {

const QColor kErrorRed(0xC6, 0x28, 0x28);

}  // namespace

void TLineErrorCounts::Add(std::uint32_t errors) {
  // One call adds at most one to each kind, and a mask with several bits counts in several kinds:
  // parity and framing together raise the total by 2.
  Parity += (errors & CeRxParity) ? 1 : 0;
  Framing += (errors & CeFrame) ? 1 : 0;
  Overrun += (errors & CeOverrun) ? 1 : 0;
  BufferOverrun += (errors & CeRxOver) ? 1 : 0;
  Break += (errors & CeBreak) ? 1 : 0;
}

QString LineErrorsText(const TLineErrorCounts& counts) {
  return QStringLiteral("线路错误: %1").arg(counts.Total());
}

QString LineErrorsToolTip(const TLineErrorCounts& counts) {
  return QStringLiteral("校验错误: %1\n帧错误: %2\n硬件溢出: %3\n缓冲区溢出: %4\n中断 (Break): %5\n单击清零")
      .arg(counts.Parity)
      .arg(counts.Framing)
      .arg(counts.Overrun)
      .arg(counts.BufferOverrun)
      .arg(counts.Break);
}

TLineErrors::TLineErrors(QMenu& tools, QStatusBar& bar, QObject* parent) : QObject(parent) {
  Item = new TStatusItem("StatusLineErrors", QString(), QString(), &bar);
  bar.addWidget(Item);
  ActionReset = tools.addAction(QStringLiteral("线路错误清零(&E)"));
  ActionReset->setObjectName(QStringLiteral("ActionLineErrorsReset"));
  ActionReset->setToolTip(QStringLiteral("把状态栏中的线路错误计数清零"));
  connect(Item, &TStatusItem::clicked, this, Guarded([this] { Reset(); }));
  connect(ActionReset, &QAction::triggered, this, Guarded([this] { Reset(); }));
  Show();
}

void TLineErrors::Add(std::uint32_t errors) {
  counts_.Add(errors);
  Show();
}

void TLineErrors::Reset() {
  counts_ = {};
  Show();
}

void TLineErrors::Show() {
  const bool any = counts_.Total() > 0;
  Item->setText(LineErrorsText(counts_));
  Item->setToolTip(LineErrorsToolTip(counts_));
  Item->SetDot(any ? kErrorRed : QColor());
  QPalette palette = Item->palette();
  // The normal colour is taken from the parent because the item's own palette keeps the red once
  // it has been set.
  palette.setColor(QPalette::ButtonText,
                   any ? kErrorRed : Item->parentWidget()->palette().color(QPalette::ButtonText));
  Item->setPalette(palette);
}
