#pragma once
// 发送 → 发送中断: holds the line in the break state for 250 ms. Greyed out while the port is closed or has
// no line to break (a pseudo-terminal).

#include <QObject>
#include <QTimer>
#include <chrono>

class QAction;
class QMenu;
class TComm;

inline constexpr std::chrono::milliseconds kBreakLength{250};

class TLineBreak : public QObject {
  Q_OBJECT
 public:
  TLineBreak(TComm& comm, QMenu& send, QObject* parent);

  void PortSwitched(bool open, bool hasLines);
  void Send();
  bool Sending() const { return clear_.isActive(); }

  QAction* Action = nullptr;

 private:
  void End();
  void Show();

  TComm& comm_;
  bool open_ = false;
  bool hasLines_ = false;
  QTimer clear_;
};
