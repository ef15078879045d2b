/*
 * Steps through a list by timer, asking for the entry count afresh at each step so the list may
 * change during a run.
 */
#include "QuickSendSequence.h"

TQuickSendSequence::TQuickSendSequence(std::function<bool(int)> send, std::function<int()> count,
                                       QObject* parent)
    : QObject(parent), send_(std::move(send)), count_(std::move(count)) {
  connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

void TQuickSendSequence::Start(int delayMs, bool loop) {
  const bool was = Running();
  loop_ = loop;
  next_ = 0;
  timer_.setInterval(delayMs);
  timer_.start();
  if (!was) {
    emit RunningChanged(true);
  }
  // Comes after the signal, so a refused first send is reported as true, then false.
  Step();
}

void TQuickSendSequence::Stop() {
  if (!Running()) {
    return;
  }
  timer_.stop();
  inStep_ = false;
  emit RunningChanged(false);
}

void TQuickSendSequence::Step() {
  if (next_ >= count_()) {
    // An empty list ends even a looping run.
    if (!loop_ || count_() == 0) {
      Stop();
      return;
    }
    next_ = 0;
  }
  inStep_ = true;
  const bool sent = send_(next_++);
  inStep_ = false;
  if (!sent) {
    Stop();
    return;
  }
  // Ends a single run right after its last entry, without waiting one more delay.
  if (!loop_ && next_ >= count_()) {
    Stop();
  }
}
