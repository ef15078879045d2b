/*
 * Builds the stamp submenu on a TChoiceMenu and keeps its current value in form_, which the
 * header's getters read; when the menu reports a change, form_ is refreshed first and Changed is
 * emitted after it, so listeners already see the new form.
 */
#include "StampMenu.h"

#include <QMenu>

#include "ChoiceMenu.h"

namespace {

const QString kKey = QStringLiteral("view/stamps");

}  // namespace

TStampMenu::TStampMenu(QMenu* settingsMenu) : QObject(settingsMenu) {
  QMenu* menu = settingsMenu->addMenu(tr("时间戳(&T)"));
  menu->setObjectName(QStringLiteral("MenuStamps"));
  menu->setToolTipsVisible(true);
  Choice = new TChoiceMenu(
      menu, kKey,
      {{tr("&1 按块到秒 (默认)"), tr("每收到一块数据一行，时间到秒"), static_cast<int>(TForm::BlockSeconds)},
       {tr("&2 按块到毫秒"), tr("每收到一块数据一行，时间到毫秒"), static_cast<int>(TForm::BlockMillis)},
       {tr("&3 按行到毫秒"),
        tr("每一行一个时间戳（该行第一个字节到达的时间，到毫秒）；分几块到达的一行仍是一行"),
        static_cast<int>(TForm::LineMillis)}},
      static_cast<int>(TForm::BlockSeconds));
  form_ = static_cast<TForm>(Choice->Value().toInt());
  connect(Choice, &TChoiceMenu::Changed, this, [this](const QVariant& value) {
    form_ = static_cast<TForm>(value.toInt());
    emit Changed();
  });
}

// Leaves form_ alone: it follows only once Choice reports the change to the handler above.
void TStampMenu::Select(TForm form) {
  Choice->Select(static_cast<int>(form));
}
