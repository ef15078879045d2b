#pragma once
// The writer: takes blocks from its queue one after the other and writes each completely; tells the owner
// when it has run out of work. The close event wakes it from the idle wait and from a pending write.

#include <QByteArray>
#include <QThread>
#include <atomic>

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

 protected:
  void run() override;

 private:
  std::atomic<bool> ended_{false};
  void Body();
  bool WriteBlock(const QByteArray& block);
};
