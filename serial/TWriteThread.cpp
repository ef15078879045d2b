#include "TWriteThread.h"

#include <chrono>

#include "CommCodes.h"
#include "CommDevice.h"
#include "CommNotifier.h"
#include "Event.h"
#include "WriteQueue.h"

void TWriteThread::run() {
  // Nothing may leave a thread: an unexpected failure is one hang-up request.
  try {
    Body();
  } catch (...) {
    NotifyWindow->PostHangupRequest();
  }
  // Whatever is still queued is released, never written, and later requests are refused.
  Queue->Close();
  PortHandle->Purge(PurgeTxAbort | PurgeTxClear);
  ended_.store(true, std::memory_order_release);
}

void TWriteThread::Body() {
  bool justWrote = true;
  for (;;) {
    std::optional<TWriteRequest> request = Queue->Take();
    if (!request) {
      if (justWrote && !NotifyWindow->Post(MsgSendQueueEmpty, 0)) {
        NotifyWindow->PostHangupRequest();
        return;
      }
      justWrote = false;
      TEvent* events[] = {CloseEvent, &Queue->Signal()};
      const int woke = WaitForEvents(events, -1);
      if (woke == 0) {
        return;
      }
      if (woke != 1) {
        NotifyWindow->PostHangupRequest();
        return;
      }
      continue;
    }
    // A request taken after the close event was set is not written.
    if (!CloseEvent->IsClear()) {
      return;
    }
    if (request->Code != MsgWriteRequest) {
      continue;
    }
    if (!WriteBlock(request->Block)) {
      return;
    }
    justWrote = true;
  }
}

bool TWriteThread::WriteBlock(const QByteArray& block) {
  std::size_t offset = 0;
  const auto size = static_cast<std::size_t>(block.size());
  TEvent* events[] = {CloseEvent};
  // What is not written yet, and whether output is stalled, for the owner to show.
  struct TProgress {
    TWriteThread& thread;
    void Left(std::size_t bytes) {
      thread.unwritten_.store(static_cast<std::int64_t>(bytes), std::memory_order_relaxed);
    }
    void Moved() { thread.stalledSince_.store(0, std::memory_order_relaxed); }
    void Stalled() {
      if (thread.stalledSince_.load(std::memory_order_relaxed) == 0) {
        thread.stalledSince_.store(std::chrono::steady_clock::now().time_since_epoch().count(),
                                   std::memory_order_relaxed);
      }
    }
    ~TProgress() {
      Left(0);
      Moved();
    }
  } progress{*this};
  progress.Left(size);
  while (offset < size) {
    const TIoResult r = PortHandle->Write(block.constData() + offset, size - offset);
    switch (r.Status) {
      case TCommStatus::Ok:
        offset += r.Count;
        progress.Left(size - offset);
        if (r.Count > 0) {
          progress.Moved();
        }
        continue;
      case TCommStatus::WouldBlock: {
        progress.Stalled();
        const TDeviceWait woke = PortHandle->Wait(events, false, true, -1);
        if (woke.Failed) {
          NotifyWindow->PostHangupRequest();
          return false;
        }
        if (woke.Event == 0) {
          return false;  // the rest of the block is abandoned
        }
        continue;
      }
      case TCommStatus::InvalidHandle:
        return false;
      case TCommStatus::Gone:
        // The reader reports a device that went away, after the bytes it still holds.
        return false;
      default:
        NotifyWindow->PostHangupRequest(r.Error);
        return false;
    }
  }
  return true;
}
