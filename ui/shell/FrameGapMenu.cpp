/*
 * Offers preset times through a TChoiceMenu and any other time through an input dialog. ms_ holds
 * the value in force, and both ways of choosing meet in Select, which limits it, passes it to the
 * presets and announces a real change.
 */
#include "FrameGapMenu.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <algorithm>

#include "ChoiceMenu.h"
#include "Preferences.h"

namespace {

const QString kKey = QStringLiteral("receive/frameGapMs");
constexpr int kPresets[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

}  // namespace

// The input dialog belongs to the window that holds the menu, or to none when the menu has no
// parent widget.
TFrameGapMenu::TFrameGapMenu(QMenu* settingsMenu)
    : QObject(settingsMenu),
      owner_(settingsMenu->parentWidget() ? settingsMenu->parentWidget()->window() : nullptr) {
  QMenu* menu = settingsMenu->addMenu(tr("分包时间(&G)"));
  menu->setObjectName(QStringLiteral("MenuFrameGap"));
  menu->setToolTipsVisible(true);
  QList<TChoiceMenu::TChoice> choices;
  int n = 0;
  for (const int ms : kPresets) {
    // Mnemonics 1 to 9, then 0.
    QString caption = QStringLiteral("&%1 %2 ms").arg(++n % 10).arg(ms);
    if (ms == kDefaultMs) {
      caption += tr(" (默认)");
    }
    choices.append({caption, tr("线路静止 %1 ms 后把收到的字节作为一块显示").arg(ms), ms});
  }
  // A stored 5000 becomes 1000, and 0 becomes 1.
  ms_ = std::clamp(Remembered(kKey, kDefaultMs), kMinMs, kMaxMs);
  // ms_ serves as the fallback, so a remembered 30, which no preset has, is kept with no preset
  // ticked.
  presets_ = new TChoiceMenu(menu, kKey, choices, ms_);
  menu->addSeparator();
  other_ = menu->addAction(QString());
  other_->setObjectName(QStringLiteral("ActionFrameGapOther"));
  other_->setCheckable(true);
  other_->setToolTip(tr("输入 1 到 1000 ms 之间的任意值"));
  connect(presets_, &TChoiceMenu::Changed, this, [this](const QVariant& value) { Select(value.toInt()); });
  connect(other_, &QAction::triggered, this, [this] { AskOther(); });
  ShowOther();
}

void TFrameGapMenu::Select(int ms) {
  ms = std::clamp(ms, kMinMs, kMaxMs);
  const bool changed = ms != ms_;
  // Set before the presets are told, so the nested call finds nothing changed and Changed goes out
  // once.
  ms_ = ms;
  presets_->Select(ms);  // comes back here through its Changed with nothing left to do
  ShowOther();
  if (changed) {
    emit Changed(ms);
  }
}

void TFrameGapMenu::AskOther() {
  bool ok = false;
  const int ms = QInputDialog::getInt(owner_, tr("分包时间"), tr("线路静止多少毫秒后分包 (1-1000)："), ms_,
                                      kMinMs, kMaxMs, 1, &ok);
  if (ok) {
    Select(ms);
  }
  // The click has already flipped the entry's tick. This corrects it after a cancel, or when the
  // number typed is a preset such as 20.
  ShowOther();
}

void TFrameGapMenu::ShowOther() {
  const bool custom = presets_->ActionOf(ms_) == nullptr;
  other_->setChecked(custom);
  other_->setText(custom ? tr("其他 (%1 ms)(&O)…").arg(ms_) : tr("其他(&O)…"));
}
