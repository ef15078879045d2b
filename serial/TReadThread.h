#pragma once
// The reader: one read and one line-event wait outstanding at all times, woken by whichever finishes or by
// the close event, which always wins. Everything it learns reaches the owner as a posted notification.

#include <QThread>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "CommCodes.h"
#include "CommDevice.h"

class TCommNotifier;
class TEvent;
class TReceiveBudget;

class TReadThread final : public QThread {
 public:
  // Set before the thread starts, only read afterwards.
  TCommDevice* PortHandle = nullptr;
  TEvent* CloseEvent = nullptr;
  TCommNotifier* NotifyWindow = nullptr;

  // True once run() is over. Read with acquire after wait(), it makes everything the thread did visible
  // to the waiting thread in terms every race detector sees (Qt's own locks are invisible to
  // ThreadSanitizer).
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  std::shared_ptr<TReceiveBudget> Budget;
  TEvent* ResumeEvent = nullptr;  // set by the owner when a paused reader may go on

 protected:
  void run() override;

 private:
  std::atomic<bool> ended_{false};
  using Clock = std::chrono::steady_clock;

  // The outstanding read: it finishes when its buffer is full, or under the read timeouts.
  struct TReadRecord {
    std::array<char, ReadBlockSize> Buffer{};
    std::size_t Count = 0;
    bool Pending = false;
    bool Paused = false;  // not started: too much received data waits for the owner
    bool DeviceGone = false;
    bool Boundary = false;  // the device ended a message (a datagram): the block ends with it
    Clock::time_point Started;
    Clock::time_point LastByte;
  };

  void Body();
  bool WaitOnce();
  bool ArmRead();
  bool FillRead();
  bool ReadFinished(Clock::time_point now) const;
  int ReadTimeoutMs(Clock::time_point now) const;
  bool CompleteRead();
  bool DeliverBlock(const char* bytes, std::size_t count);
  bool ArmCommEvent();
  bool CheckCommEvent();
  // An event wait that did not complete: still armed, never completing, or ended (false).
  bool EventWaitOpen(const TIoResult& r);
  bool HandleCommEvent(std::uint32_t mask);
  void PostHangupRequest(int error = 0);
  void HangUp(int error);

  TReadRecord read_;
  bool eventPending_ = false;  // an event wait is outstanding and the device can complete it
  std::uint32_t eventMask_ = 0;
};
