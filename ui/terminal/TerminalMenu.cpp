/*
 * Adds the choice between log and terminal view, the choices for what Enter and Backspace send,
 * and a status bar item that mirrors the view. The choice menus hold the state; this class keeps
 * no copy and converts their values on request. A pick from the status bar goes through
 * ShowTerminal() to the view choice, whose Changed signal then updates the item's text and is
 * passed on as ViewChanged. Changes to the keys are announced by KeysChanged without a value, so a
 * receiver asks KeyOptions() for the new ones.
 */
#include "TerminalMenu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

#include "ChoiceMenu.h"
#include "StatusItem.h"

namespace {

const QString kViewKey = QStringLiteral("view/terminal");
const QString kEnterKey = QStringLiteral("terminal/enter");
const QString kBackspaceKey = QStringLiteral("terminal/backspace");

}  // namespace

TTerminalMenu::TTerminalMenu(QMenu* viewMenu, QMenu* settings, QStatusBar* bar) : QObject(settings) {
  viewMenu->addSeparator();
  // These entries go directly into the view menu rather than a submenu, hence the separator before
  // them. Their values are booleans, true meaning the terminal.
  ViewChoice = new TChoiceMenu(
      viewMenu, kViewKey,
      {{QCoreApplication::translate("TTerminalMenu", "日志(&L)"),
        QCoreApplication::translate("TTerminalMenu", "接收区按行显示收到的数据，每行带时间戳（默认）"),
        false},
       {QCoreApplication::translate("TTerminalMenu", "终端(&T)"),
        QCoreApplication::translate(
            "TTerminalMenu",
            "接收区换成终端屏幕：颜色、光标移动、全屏程序（top、vi）都按终端显示，按键直接发给设备"),
        true}},
      false);
  QMenu* keys = settings->addMenu(QCoreApplication::translate("TTerminalMenu", "终端(&M)"));
  keys->setObjectName(QStringLiteral("MenuTerminal"));
  keys->setToolTipsVisible(true);
  QMenu* enter = keys->addMenu(QCoreApplication::translate("TTerminalMenu", "回车发送(&E)"));
  enter->setObjectName(QStringLiteral("MenuTerminalEnter"));
  // The enumerators travel as int inside the QVariant; KeyOptions() casts them back, so both sides
  // must use the same type.
  EnterChoice = new TChoiceMenu(
      enter, kEnterKey,
      {{QCoreApplication::translate("TTerminalMenu", "&1 CR (默认)"),
        QCoreApplication::translate("TTerminalMenu", "回车键发送 0D，如 picocom、tio"),
        static_cast<int>(TEnterSends::Cr)},
       {QStringLiteral("&2 LF"), QCoreApplication::translate("TTerminalMenu", "回车键发送 0A"),
        static_cast<int>(TEnterSends::Lf)},
       {QStringLiteral("&3 CR LF"), QCoreApplication::translate("TTerminalMenu", "回车键发送 0D 0A"),
        static_cast<int>(TEnterSends::CrLf)}},
      static_cast<int>(TEnterSends::Cr));
  QMenu* backspace = keys->addMenu(QCoreApplication::translate("TTerminalMenu", "退格发送(&B)"));
  backspace->setObjectName(QStringLiteral("MenuTerminalBackspace"));
  BackspaceChoice =
      new TChoiceMenu(backspace, kBackspaceKey,
                      {{QCoreApplication::translate("TTerminalMenu", "&1 DEL (默认)"),
                        QCoreApplication::translate("TTerminalMenu", "退格键发送 7F，如 xterm"),
                        static_cast<int>(TBackspaceSends::Del)},
                       {QStringLiteral("&2 BS"),
                        QCoreApplication::translate("TTerminalMenu", "退格键发送 08（有的设备只认它）"),
                        static_cast<int>(TBackspaceSends::Bs)}},
                      static_cast<int>(TBackspaceSends::Del));

  Item = new TStatusItem("StatusView", QString(),
                         QCoreApplication::translate("TTerminalMenu", "接收区的视图：日志或终端，点击更改"),
                         bar);
  // Owned by the item, since setting a menu on a tool button does not transfer ownership.
  auto* drop = new QMenu(Item);
  QAction* log = drop->addAction(QCoreApplication::translate("TTerminalMenu", "日志"));
  QAction* terminal = drop->addAction(QCoreApplication::translate("TTerminalMenu", "终端"));
  // The drop-down entries carry no tick of their own; the item's text tells which view is on.
  connect(log, &QAction::triggered, this, [this] { ShowTerminal(false); });
  connect(terminal, &QAction::triggered, this, [this] { ShowTerminal(true); });
  Item->SetChoices(drop);
  bar->addPermanentWidget(Item);
  // The item was created without text, and Changed is not connected yet, so the restored view has
  // to be written here.
  ShowItem();

  // The text is updated before ViewChanged goes out, so receivers already find the item in step
  // with the choice. The view in force at the start is not announced: the owner reads it with
  // TerminalShown().
  connect(ViewChoice, &TChoiceMenu::Changed, this, [this](const QVariant& value) {
    ShowItem();
    emit ViewChanged(value.toBool());
  });
  connect(EnterChoice, &TChoiceMenu::Changed, this, [this] { emit KeysChanged(); });
  connect(BackspaceChoice, &TChoiceMenu::Changed, this, [this] { emit KeysChanged(); });
}

bool TTerminalMenu::TerminalShown() const {
  return ViewChoice->Value().toBool();
}

void TTerminalMenu::ShowTerminal(bool on) {
  // Picking the view already shown does nothing.
  if (on != TerminalShown()) {
    ViewChoice->Select(on);
  }
}

TKeyOptions TTerminalMenu::KeyOptions() const {
  TKeyOptions options;
  options.enter = static_cast<TEnterSends>(EnterChoice->Value().toInt());
  options.backspace = static_cast<TBackspaceSends>(BackspaceChoice->Value().toInt());
  return options;
}

void TTerminalMenu::ShowItem() {
  Item->setText(TerminalShown() ? QCoreApplication::translate("TTerminalMenu", "终端")
                                : QCoreApplication::translate("TTerminalMenu", "日志"));
}
