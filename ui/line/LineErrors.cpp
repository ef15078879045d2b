/*
 * Keeps the running line error totals and mirrors them in a status bar item. Reports and resets
 * both change counts_ and then call Show, which redraws text, tooltip, dot and colour from it. A
 * reset leaves counted_ alone, so the tooltip keeps its note about the driver until the next
 * report.
 */
#include "LineErrors.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "Application.h"
#include "StatusItem.h"

namespace {

const QColor kErrorRed(0xC6, 0x28, 0x28);

}  // namespace

TLineErrors::TLineErrors(QMenu& tools, QStatusBar& bar, QObject* parent) : QObject(parent) {
  Item = new TStatusItem("StatusLineErrors", QString(), QString(), &bar);
  bar.addWidget(Item);
  ActionReset = tools.addAction(tr("线路错误清零(&E)"));
  ActionReset->setObjectName(QStringLiteral("ActionLineErrorsReset"));
  ActionReset->setToolTip(tr("把状态栏中的线路错误计数清零"));
  connect(Item, &TStatusItem::clicked, this, Guarded([this] { Reset(); }));
  connect(ActionReset, &QAction::triggered, this, Guarded([this] { Reset(); }));
  Show();
}

void TLineErrors::Add(std::uint32_t errors, const TLineErrorTally& tally) {
  counts_.Add(errors, tally);
  counted_ = tally.Counted;
  Show();
}

void TLineErrors::Reset() {
  counts_ = {};
  Show();
}

void TLineErrors::Show() {
  const bool any = counts_.Total() > 0;
  Item->setText(LineErrorsText(counts_));
  Item->setToolTip(LineErrorsToolTip(counts_, counted_));
  Item->SetDot(any ? kErrorRed : QColor());
  QPalette palette = Item->palette();
  // The normal colour comes from the parent, because the item's own palette may still hold the red
  // set here earlier.
  palette.setColor(QPalette::ButtonText,
                   any ? kErrorRed : Item->parentWidget()->palette().color(QPalette::ButtonText));
  Item->setPalette(palette);
}
