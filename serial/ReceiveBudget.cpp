/*
 * Takes handled bytes off the backlog and signals the paused reader when that brings it down to
 * the limit.
 */
#include "ReceiveBudget.h"

#include "Event.h"

void TReceiveBudget::Release(std::int64_t bytes) {
  const std::int64_t before = waiting_.fetch_sub(bytes);
  const std::int64_t limit = limit_.load();
  // Only the release that crosses the limit signals: with a limit of 100, going from 120 to 90
  // does, from 90 to 70 does not.
  if (before > limit && before - bytes <= limit) {
    if (TEvent* resume = resume_.load()) {
      resume->Set();
    }
  }
}
