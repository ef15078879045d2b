/*
 * Builds a settings submenu that offers a fixed set of row counts. TChoiceMenu holds the choice
 * under kKey, and its value is mirrored into rows_, so that Rows() is a plain read.
 */
#include "AutoCleanMenu.h"

#include <QAction>
#include <QLocale>
#include <QMenu>

#include "ChoiceMenu.h"

namespace {

const QString kKey = QStringLiteral("receive/autoCleanRows");
constexpr int kOffered[] = {TAutoCleanMenu::kDefaultRows, 1000, 100000, 1000000};

}  // namespace

TAutoCleanMenu::TAutoCleanMenu(QMenu* settingsMenu) : QObject(settingsMenu) {
  QMenu* menu = settingsMenu->addMenu(tr("自动清空行数(&A)"));
  menu->setObjectName(QStringLiteral("MenuAutoCleanRows"));
  menu->setToolTipsVisible(true);
  QList<TChoiceMenu::TChoice> choices;
  int n = 0;
  for (const int rows : kOffered) {
    QString caption = tr("&%1 %2 行").arg(++n).arg(QLocale(QLocale::English).toString(rows));
    if (rows == kDefaultRows) {
      caption += tr(" (默认)");
    }
    choices.append({caption, tr("勾选“自动清空接收”时，接收区超过 %1 行就先清空再显示").arg(rows), rows});
  }
  choice_ = new TChoiceMenu(menu, kKey, choices, kDefaultRows);
  // Read here because the connection below is made too late to report the value the menu starts
  // with.
  rows_ = choice_->Value().toInt();
  connect(choice_, &TChoiceMenu::Changed, this, [this](const QVariant& value) { rows_ = value.toInt(); });
}

void TAutoCleanMenu::Select(int rows) {
  if (choice_->ActionOf(rows) != nullptr) {
    choice_->Select(rows);
  }
}
