#pragma once
// Received bytes posted to the owner and not yet handled. While more than the limit waits, the reader
// leaves bytes in the device (the driver's flow control, or a blocked writer on a pseudo-terminal, slows
// the far side) and resumes once the owner has caught up, so a flood the owner cannot follow never grows
// memory without bound.

#include <atomic>
#include <cstdint>

class TEvent;

class TReceiveBudget {
 public:
  // Far above what any UART delivers between two frames of the window, small next to memory.
  static constexpr std::int64_t DefaultLimit = std::int64_t{32} << 20;

  // Reader: bytes posted.
  void Add(std::int64_t bytes) { waiting_.fetch_add(bytes); }
  bool Over() const { return waiting_.load() > limit_.load(); }

  // Owner's thread: bytes handled (or dropped unhandled). Wakes a paused reader when the backlog falls to
  // the limit.
  void Release(std::int64_t bytes);

  std::int64_t Waiting() const { return waiting_.load(); }
  void SetLimit(std::int64_t bytes) { limit_.store(bytes); }
  // Owner's thread, while no reader runs: the event that wakes a paused reader.
  void SetResumeEvent(TEvent* event) { resume_.store(event); }

 private:
  std::atomic<std::int64_t> waiting_{0};
  std::atomic<std::int64_t> limit_{DefaultLimit};
  std::atomic<TEvent*> resume_{nullptr};
};
