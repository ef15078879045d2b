/*
 * Keeps the ticks of a menu, a stored setting and value_ in step. Clicks and calls from code both
 * go through Select, which ticks, stores and then announces.
 */
#include "ChoiceMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "Preferences.h"

TChoiceMenu::TChoiceMenu(QMenu* menu, const QString& key, const QList<TChoice>& choices,
                         const QVariant& fallback)
    : QObject(menu), key_(key), group_(new QActionGroup(this)) {
  // A value that no entry has (one typed in elsewhere) leaves every entry unticked.
  group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  menu->setToolTipsVisible(true);
  const QVariant remembered = Remembered(key, fallback);
  value_ = fallback;
  for (const TChoice& choice : choices) {
    QAction* action = menu->addAction(choice.caption);
    action->setToolTip(choice.toolTip);
    action->setCheckable(true);
    action->setData(choice.value);
    group_->addAction(action);
    if (choice.value == remembered) {
      value_ = remembered;
    }
    connect(action, &QAction::triggered, this, [this, value = choice.value] { Select(value); });
  }
  if (QAction* chosen = ActionOf(value_)) {
    chosen->setChecked(true);
  }
}

void TChoiceMenu::Select(const QVariant& value) {
  if (QAction* chosen = ActionOf(value)) {
    // A click on the ticked entry unticks it first, as the group allows none; this puts the tick
    // back. setChecked does not emit triggered, so Select is not entered again.
    chosen->setChecked(true);
  } else if (QAction* checked = group_->checkedAction()) {
    checked->setChecked(false);
  }
  Remember(key_, value);
  // value_ is set before the signal, so a slot that calls Select with the same value causes no
  // second Changed.
  if (value != value_) {
    value_ = value;
    emit Changed(value);
  }
}

QAction* TChoiceMenu::ActionOf(const QVariant& value) const {
  for (QAction* action : group_->actions()) {
    if (action->data() == value) {
      return action;
    }
  }
  return nullptr;
}
