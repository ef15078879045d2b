#pragma once
// The terminal view's choices: 设置 → 视图 → 日志 (the receive area, the default) / 终端 (the terminal
// view in its place), also an item of the status bar; 设置 → 终端 → 回车发送 CR / LF / CR LF and 退格发送
// DEL / BS. All remembered.

#include <QObject>

#include "TerminalKeys.h"

class QMenu;
class QStatusBar;
class TChoiceMenu;
class TStatusItem;

class TTerminalMenu : public QObject {
  Q_OBJECT
 public:
  // Adds the view choice to `viewMenu`, the key choices to `settings` and the item to `bar`.
  TTerminalMenu(QMenu* viewMenu, QMenu* settings, QStatusBar* bar);

  bool TerminalShown() const;
  void ShowTerminal(bool on);
  TKeyOptions KeyOptions() const;

  TChoiceMenu* ViewChoice = nullptr;
  TChoiceMenu* EnterChoice = nullptr;
  TChoiceMenu* BackspaceChoice = nullptr;
  TStatusItem* Item = nullptr;

 signals:
  void ViewChanged(bool terminal);
  void KeysChanged();

 private:
  void ShowItem();
};
