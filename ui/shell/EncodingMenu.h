#pragma once
// The 编码 choice: a submenu of the 设置 menu and an item of the status bar that shows the encoding in use
// and drops the same choices down. The choice is remembered across runs.

#include <QObject>

#include "TextCodec.h"

class QActionGroup;
class QMenu;
class QStatusBar;
class TStatusItem;

class TEncodingMenu : public QObject {
  Q_OBJECT
 public:
  // Adds itself to `settings` and `bar`, showing the remembered choice (系统 the first time).
  TEncodingMenu(QMenu* settings, QStatusBar* bar, QObject* parent);

  TEncoding Current() const { return current_; }
  // As if the user had picked it: shown, remembered, announced.
  void Choose(TEncoding encoding);

 signals:
  void Chosen(TEncoding encoding);

 private:
  void Show();

  TEncoding current_;
  QMenu* menu_;
  QActionGroup* group_;
  TStatusItem* item_;
};
