/*
 * Keeps its one setting in the tick of a checkable action: ShowEscapes reads the tick, and each
 * toggle stores it before Changed goes out.
 */
#include "ViewMenu.h"

#include <QAction>
#include <QMenu>

#include "Preferences.h"

namespace {

const QString kShowEscapesKey = QStringLiteral("view/showEscapes");

}  // namespace

TViewMenu::TViewMenu(QMenu* settingsMenu) : QObject(settingsMenu) {
  Menu = settingsMenu->addMenu(tr("视图(&V)"));
  Menu->setObjectName(QStringLiteral("MenuView"));
  Menu->setToolTipsVisible(true);
  ActionShowEscapes = Menu->addAction(tr("显示转义序列(&E)"));
  ActionShowEscapes->setObjectName(QStringLiteral("ActionShowEscapes"));
  ActionShowEscapes->setToolTip(
      tr("勾选后，颜色等终端转义序列和退格按收到的样子显示（调试终端驱动时用）；不勾选时显示颜色"
         "、隐藏其余序列、退格删去前一个字符"));
  ActionShowEscapes->setCheckable(true);
  // Restored before the connect below, so a remembered tick is neither written back nor announced.
  ActionShowEscapes->setChecked(Remembered(kShowEscapesKey, false));
  connect(ActionShowEscapes, &QAction::toggled, this, [this](bool on) {
    Remember(kShowEscapesKey, on);
    emit Changed();
  });
}

bool TViewMenu::ShowEscapes() const {
  return ActionShowEscapes->isChecked();
}
