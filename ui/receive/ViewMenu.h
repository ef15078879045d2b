#pragma once
// 设置 → 视图: how the receive area shows what arrives. 显示转义序列 shows terminal escape sequences and
// backspaces as they came (their control pictures and the text after them) instead of reading them
// (colours drawn, the rest hidden); remembered.

#include <QObject>

class QAction;
class QMenu;

class TViewMenu : public QObject {
  Q_OBJECT
 public:
  explicit TViewMenu(QMenu* settingsMenu);

  bool ShowEscapes() const;

  QMenu* Menu = nullptr;
  QAction* ActionShowEscapes = nullptr;

 signals:
  void Changed();
};
