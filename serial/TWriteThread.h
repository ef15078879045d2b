#pragma once
// The writer: takes blocks from its queue one after the other and writes each completely; tells the owner
// when it has run out of work. The close event wakes it from the idle wait and from a pending write.

#include <QByteArray>
#include <QThread>
#include <atomic>
#include <cstdint>

class TCommDevice;
class TCommNotifier;
class TEvent;
class TWriteQueue;

class TWriteThread final : public QThread {
 public:
  // Set before the thread starts, only read afterwards.
  TCommDevice* PortHandle = nullptr;
  TEvent* CloseEvent = nullptr;
  TCommNotifier* NotifyWindow = nullptr;

  // True once run() is over. Read with acquire after wait(), it makes everything the thread did visible
  // to the waiting thread in terms every race detector sees (Qt's own locks are invisible to
  // ThreadSanitizer).
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  TWriteQueue* Queue = nullptr;

  // Any thread. Bytes of the block being written that the device has not taken yet, and since when (on the
  // steady clock, in nanoseconds) the writer has been waiting for the device to take more without any
  // going out; 0 while it is not waiting.
  std::int64_t Unwritten() const { return unwritten_.load(std::memory_order_relaxed); }
  std::int64_t StalledSince() const { return stalledSince_.load(std::memory_order_relaxed); }

 protected:
  void run() override;

 private:
  std::atomic<bool> ended_{false};
  std::atomic<std::int64_t> unwritten_{0};
  std::atomic<std::int64_t> stalledSince_{0};
  void Body();
  bool WriteBlock(const QByteArray& block);
};
