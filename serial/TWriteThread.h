#pragma once
// The writer: takes blocks from its queue one after the other and writes each completely; tells the owner
// when it has run out of work. The close event wakes it from the idle wait and from a pending write.

#include <QByteArray>
#include <QThread>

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
  TWriteQueue* Queue = nullptr;

 protected:
  void run() override;

 private:
  void Body();
  bool WriteBlock(const QByteArray& block);
};
