#pragma once
// A manual-reset event that threads can wait on together with the device: set stays set until reset.
// The close event of an opening is one of these; waits on it never need a time limit to be woken.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

class TEvent {
 public:
  // Null when the system refuses a new event.
  static std::unique_ptr<TEvent> Create();
  ~TEvent();
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  void Set();
  void Reset();
  // A zero-time test, without a system call: the reader asks before every block.
  bool IsClear() const { return !set_.load(std::memory_order_acquire); }
  bool IsSet() const { return !IsClear(); }

  // The platform's handle (a descriptor, or a Windows event handle), for the device layer's waits.
  std::intptr_t NativeHandle() const { return handle_; }

 private:
  explicit TEvent(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
  std::atomic<bool> set_{false};
};

inline constexpr int WaitTimedOut = -1;
inline constexpr int WaitFailed = -2;

// Waits for any of the events (timeoutMs < 0: without limit). Returns the lowest index that is set,
// WaitTimedOut or WaitFailed.
int WaitForEvents(std::span<TEvent* const> events, int timeoutMs);
