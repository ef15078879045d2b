#pragma once
// Output held: the component refused a request because its queue is full (the line is held or the far end
// does not read). The status bar then says so, with the reason when it is known; timed sending skips its
// ticks until the queue has run dry. The part of a text that found no room waits here and follows then.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "FlowChoice.h"
#include "TComm.h"

class QStatusBar;
class TStatusItem;

class TSendHold : public QObject {
  Q_OBJECT
 public:
  // Output that has waited this long without a byte going out is shown as held.
  static constexpr std::int64_t kShowAfterMs = 200;

  TSendHold(QStatusBar& bar, QObject* parent);

  // While the port is open, the writer's state is looked at a few times a second: output that has waited
  // longer than kShowAfterMs shows 输出受阻 with reason() and the bytes waiting.
  void Watch(std::function<TOutputWait()> state, std::function<QString()> reason);
  void PortSwitched(bool open);

  bool Held() const { return held_; }
  // Held; a non-empty rest replaces the one waiting.
  void Hold(const QString& reason, QByteArray rest = {});
  // A send refused because the writer has stopped: the port is gone, not held.
  void Gone();
  bool HasRest() const { return !rest_.isEmpty(); }
  QByteArray TakeRest();
  // The queue ran dry, or the port closed: not held, and no rest.
  void Release();

  TStatusItem* Item = nullptr;

 private:
  void Look();
  void Show();

  bool held_ = false;
  bool gone_ = false;
  QString reason_;
  QByteArray rest_;
  std::int64_t waitedMs_ = 0;
  std::int64_t bytes_ = 0;
  std::function<TOutputWait()> state_;
  std::function<QString()> reasonOf_;
  QTimer* look_ = nullptr;
};
