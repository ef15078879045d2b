#pragma once
// Output held: the component refused a request because its queue is full (the line is held or the far end
// does not read). The status bar then says so, with the reason when it is known; timed sending skips its
// ticks until the queue has run dry. The part of a text that found no room waits here and follows then.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

#include "FlowChoice.h"

class QStatusBar;
class TStatusItem;

class TSendHold : public QObject {
  Q_OBJECT
 public:
  TSendHold(QStatusBar& bar, QObject* parent);

  bool Held() const { return held_; }
  // Held; a non-empty rest replaces the one waiting.
  void Hold(const QString& reason, QByteArray rest = {});
  bool HasRest() const { return !rest_.isEmpty(); }
  QByteArray TakeRest();
  // The queue ran dry, or the port closed: not held, and no rest.
  void Release();

  TStatusItem* Item = nullptr;

 private:
  bool held_ = false;
  QByteArray rest_;
};
