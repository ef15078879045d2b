/*
 * A bounded first-in, first-out queue in which one lock covers the requests, their byte total and
 * the signal. Post sets the signal and Take clears it on finding nothing, so no post can slip in
 * between the check and the reset.
 */
#include "WriteQueue.h"

std::unique_ptr<TWriteQueue> TWriteQueue::Create() {
  auto signal = TEvent::Create();
  if (!signal) {
    return nullptr;
  }
  return std::unique_ptr<TWriteQueue>(new TWriteQueue(std::move(signal)));
}

bool TWriteQueue::Post(TWriteRequest request) {
  std::lock_guard lock(lock_);
  if (closed_ || requests_.size() >= kWriteQueueRequests ||
      bytes_ + request.Block.size() > kWriteQueueBytes) {
    return false;
  }
  bytes_ += request.Block.size();
  requests_.push_back(std::move(request));
  signal_->Set();
  return true;
}

std::optional<TWriteRequest> TWriteQueue::Take() {
  std::lock_guard lock(lock_);
  if (requests_.empty()) {
    signal_->Reset();
    return std::nullopt;
  }
  TWriteRequest next = std::move(requests_.front());
  requests_.pop_front();
  bytes_ -= next.Block.size();
  return next;
}

std::size_t TWriteQueue::Size() {
  std::lock_guard lock(lock_);
  return requests_.size();
}

std::int64_t TWriteQueue::Bytes() {
  std::lock_guard lock(lock_);
  return bytes_;
}

bool TWriteQueue::Closed() {
  std::lock_guard lock(lock_);
  return closed_;
}

void TWriteQueue::Close() {
  // Filled by the swap under the lock but destroyed after the inner scope ends, so freeing the
  // blocks holds up no other caller.
  std::deque<TWriteRequest> dropped;
  {
    std::lock_guard lock(lock_);
    closed_ = true;
    dropped.swap(requests_);
    bytes_ = 0;
  }
}
