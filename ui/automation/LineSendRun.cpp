/*
 * Acts as the hands of a TLineSender: timer ticks, received blocks, refusals and stops go to the
 * sender, and the step it returns goes to Do. Do restarts or stops the timer, sends the line and
 * emits the signals, so a run's outward effects pass through one place.
 */
#include "LineSendRun.h"

TLineSendRun::TLineSendRun(std::function<bool(const QString&, int)> send, QObject* parent)
    : QObject(parent), send_(std::move(send)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (sender_) {
      Do(sender_->TimerFired());
    }
  });
}

TLineSendRun::~TLineSendRun() = default;

bool TLineSendRun::Start(const TLineSendPlan& plan) {
  Stop();
  sender_ = std::make_unique<TLineSender>(plan);
  Do(sender_->Start());
  return Running();
}

void TLineSendRun::Stop() {
  if (Running()) {
    Do(sender_->Stop());
  }
}

bool TLineSendRun::Running() const {
  return sender_ && sender_->Running();
}

void TLineSendRun::PortSwitched(bool open) {
  if (open) {
    prompt_.Reset();
  } else if (Running()) {
    Do(sender_->SendRefused());
  }
}

void TLineSendRun::Received(QByteArrayView block) {
  if (Running()) {
    Do(sender_->Received(block));
  } else {
    prompt_.Feed(block);
  }
}

void TLineSendRun::Do(const TLineStep& step) {
  if (step.finished) {
    timer_.stop();
    emit Finished(step.failed, step.message);
    return;
  }
  // A step that neither finishes nor carries a line leaves the timer running with the time it has
  // left.
  if (step.send) {
    // Armed before the send: an answer that arrives while the send is handed over finds it running.
    timer_.start(std::max(0, step.timerMs));
    const int line = sender_->CurrentLine();
    if (!send_(*step.send, line)) {
      Do(sender_->SendRefused());
      return;
    }
    emit Progress(sender_->SentCount(), sender_->Total(), line);
  }
}
