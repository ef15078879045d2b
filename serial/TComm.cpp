// Lifecycle of the serial component: opening configures the device and starts one reader and one writer;
// closing stops them and releases the device.

#include "TComm.h"

#include <chrono>

#include "CommNotifier.h"
#include "Event.h"
#include "ReceiveBudget.h"
#include "TReadThread.h"
#include "TWriteThread.h"
#include "WriteQueue.h"

namespace {

// How long a stop waits for a thread before waiting for its end in any case.
constexpr unsigned long StopWaitMs = 10000;

// Waits up to the stop time, then for the end in any case: a thread object must not go while it runs.
template <class Thread>
void AwaitEnd(Thread& thread) {
  thread.wait(StopWaitMs);
  thread.wait();
  static_cast<void>(thread.Ended());
}

bool StartThread(QThread& thread, QThread::Priority priority) {
  thread.start(priority);
  // A refused thread is neither running nor finished; one that already ran to its end is finished.
  return thread.isRunning() || thread.isFinished();
}

}  // namespace

TComm::TComm(QObject* owner)
    : QObject(owner),
      DeviceFactory_(OpenCommDevice),
      ThreadStarter_(StartThread),
      Budget_(std::make_shared<TReceiveBudget>()),
      NotifyWindow(std::make_unique<TCommNotifier>(*this)) {}

TComm::~TComm() {
  // Threads must not outlive the device and the receiver they use.
  ClosePort();
  NotifyWindow.reset();
}

void TComm::SetDeviceFactory(TCommDeviceFactory factory) {
  DeviceFactory_ = std::move(factory);
}

void TComm::SetThreadStarter(TThreadStarter starter) {
  ThreadStarter_ = std::move(starter);
}

std::int64_t TComm::BytesWaiting() const {
  return Budget_->Waiting();
}

void TComm::SetReceiveLimit(std::int64_t bytes) {
  Budget_->SetLimit(bytes);
}

bool TComm::IsReading() const {
  return ReadThread && !ReadThread->isFinished();
}

void TComm::OpenPort() {
  if (PortHandle) {
    throw ECommsError("This serial port already opened");
  }
  // UTF-8 is how Qt names files on Unix, and what the Windows opener reads.
  TOpenResult opened = DeviceFactory_(Settings_.CommName.toStdString());
  switch (opened.Error) {
    case TOpenError::None:
      break;
    case TOpenError::NotACommDevice:
      throw ECommsError("File handle is not a comm handle ");
    case TOpenError::SetupFailed:
      throw ECommsError("Cannot setup comm buffer");
    case TOpenError::CannotOpen:
      throw ECommsError("Error opening serial port", opened.SystemError);
  }
  if (!opened.Device) {
    throw ECommsError("Error opening serial port");
  }
  PortHandle = std::move(opened.Device);
  PortHandle->Purge(PurgeAll);
  ApplyTimeouts();
  ApplyLineSettings();

  CloseEvent = TEvent::Create();
  ResumeEvent = TEvent::Create();
  if (!CloseEvent || !ResumeEvent) {
    AbandonOpening("Unable to create event");
  }

  try {
    ReadThread = std::make_unique<TReadThread>();
  } catch (...) {
    ReadThread.reset();
    AbandonOpening("Unable to create read thread");
  }
  ReadThread->PortHandle = PortHandle.get();
  ReadThread->CloseEvent = CloseEvent.get();
  ReadThread->NotifyWindow = NotifyWindow.get();
  ReadThread->Budget = Budget_;
  ReadThread->ResumeEvent = ResumeEvent.get();
  Budget_->SetResumeEvent(ResumeEvent.get());

  // The writer's queue exists from here on, so SendBytes is never refused for want of one.
  try {
    WriteQueue = TWriteQueue::Create();
    if (WriteQueue) {
      WriteThread = std::make_unique<TWriteThread>();
    }
  } catch (...) {
    WriteThread.reset();
  }
  if (!WriteThread) {
    AbandonOpening("Unable to create write thread");
  }
  WriteThread->PortHandle = PortHandle.get();
  WriteThread->CloseEvent = CloseEvent.get();
  WriteThread->NotifyWindow = NotifyWindow.get();
  WriteThread->Queue = WriteQueue.get();

  // The system may refuse a thread, and QThread only warns: a port whose reader never runs is deaf.
  if (!ThreadStarter_(*ReadThread, QThread::HighestPriority)) {
    ReadThread.reset();
    AbandonOpening("Unable to create read thread");
  }
  if (!ThreadStarter_(*WriteThread, QThread::HighPriority)) {
    AbandonOpening("Unable to create write thread");
  }
}

void TComm::AbandonOpening(const char* message) {
  // A reader that runs is stopped; threads that never ran are only released.
  StopReadThread();
  WriteThread.reset();
  WriteQueue.reset();
  Budget_->SetResumeEvent(nullptr);
  CloseEvent.reset();
  ResumeEvent.reset();
  PortHandle.reset();
  throw ECommsError(message);
}

void TComm::ClosePort() {
  if (!PortHandle) {
    return;
  }
  if (BreakOn_) {
    SetBreak(false);
    BreakOn_ = false;
  }
  StopReadThread();
  StopWriteThread();
  NotifyWindow->NextOpening();
  LowerModemLines();
  Budget_->SetResumeEvent(nullptr);
  WriteQueue.reset();
  CloseEvent.reset();
  ResumeEvent.reset();
  PortHandle.reset();
}

void TComm::StopReadThread() {
  if (!ReadThread) {
    return;
  }
  CloseEvent->Set();
  PortHandle->Purge(PurgeRxAbort | PurgeRxClear);
  AwaitEnd(*ReadThread);
  ReadThread.reset();
}

void TComm::StopWriteThread() {
  if (!WriteThread) {
    return;
  }
  CloseEvent->Set();
  PortHandle->Purge(PurgeTxAbort | PurgeTxClear);
  AwaitEnd(*WriteThread);
  WriteThread.reset();
}

// A closed port leaves DTR and RTS down, as the serial drivers do: a device that watches DTR sees the
// program go, and the next program does not inherit raised lines.
void TComm::LowerModemLines() {
  PortHandle->SetDtr(false);
  PortHandle->SetRts(false);
}

int TComm::HangupError() const {
  return NotifyWindow->LastHangupError();
}

bool TComm::AppliesLineSettings() const {
  return !PortHandle || PortHandle->AppliesLineSettings();
}

bool TComm::SendBytes(const char* bytes, std::uint16_t count) {
  if (!WriteThread || count == 0) {
    return false;
  }
  // The copy (followed by a zero byte) belongs to the queue, then to the writer.
  return WriteQueue->Post({MsgWriteRequest, QByteArray(bytes, count)});
}

std::size_t TComm::WriteRequestsWaiting() const {
  return WriteQueue ? WriteQueue->Size() : 0;
}

TOutputWait TComm::OutputWait() const {
  TOutputWait wait;
  if (!WriteQueue || !WriteThread) {
    return wait;
  }
  wait.WriterEnded = WriteQueue->Closed();
  wait.Bytes = WriteQueue->Bytes() + WriteThread->Unwritten();
  if (const std::int64_t since = WriteThread->StalledSince(); since != 0) {
    const auto waited =
        std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(since);
    wait.WaitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
  }
  return wait;
}

bool TComm::IsOpen() const {
  return PortHandle != nullptr;
}

void TComm::ApplyLineSettings() {
  LineSettingsTaken_ = PortHandle->SetState(BuildCommBlock(Settings_));
}

bool TComm::LineInForce(TLineFrame& frame) const {
  return PortHandle && PortHandle->LineInForce(frame);
}

TLineFlow TComm::FlowInForce() const {
  TLineFlow flow;
  if (PortHandle && PortHandle->FlowInForce(flow)) {
    return flow;
  }
  return LineFlowOf(BuildCommBlock(Settings_));
}

void TComm::ReapplyLineSettings() {
  if (PortHandle) {
    ApplyLineSettings();
  }
}

void TComm::ApplyTimeouts() {
  PortHandle->SetTimeouts(BuildCommTimeouts(Settings_));
}
