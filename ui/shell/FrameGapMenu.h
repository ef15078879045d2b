#pragma once
// 设置 → 分包时间: how long the line must stay quiet before received bytes are handed over as one block
// (the port's read interval timeout), 1 to 1000 ms, remembered.

#include <QObject>

class QAction;
class QMenu;
class QWidget;
class TChoiceMenu;

class TFrameGapMenu : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultMs = 100;
  static constexpr int kMinMs = 1;
  static constexpr int kMaxMs = 1000;

  explicit TFrameGapMenu(QMenu* settingsMenu);

  int Milliseconds() const { return ms_; }
  // Any value from 1 to 1000 ms; others are brought into that range.
  void Select(int ms);

 signals:
  void Changed(int ms);

 private:
  void AskOther();
  void ShowOther();

  QWidget* owner_;
  int ms_ = kDefaultMs;
  TChoiceMenu* presets_ = nullptr;
  QAction* other_ = nullptr;
};
