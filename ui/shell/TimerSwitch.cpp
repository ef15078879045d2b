/*
 * Starts an idle timer or stops it, without touching a running one.
 */
#include "TimerSwitch.h"

#include <QTimer>

void SetTimerEnabled(QTimer& timer, bool enabled) {
  if (!enabled) {
    timer.stop();
  } else if (!timer.isActive()) {
    timer.start();
  }
}
