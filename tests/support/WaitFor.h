#pragma once
// Waits on a condition with a deadline while the Qt event loop keeps running; never a bare sleep.

#include <QTest>

template <class Predicate>
bool WaitFor(Predicate done, int timeoutMs = 5000) {
  return QTest::qWaitFor(done, timeoutMs);
}
