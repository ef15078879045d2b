#include "TReadThread.h"

#include <algorithm>
#include <limits>

#include "CommDevice.h"
#include "CommNotifier.h"
#include "Event.h"
#include "ReceiveBudget.h"

namespace {

// How often a pending line-event wait looks at the driver's counters.
constexpr int EventPollMs = 30;
constexpr std::uint32_t Forever = std::numeric_limits<std::uint32_t>::max();

int CeilMs(std::chrono::steady_clock::duration d) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(d).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void TReadThread::run() {
  // Nothing may leave a thread: an unexpected failure is one hang-up request.
  try {
    Body();
  } catch (...) {
    PostHangupRequest();
  }
  ended_.store(true, std::memory_order_release);
}

void TReadThread::Body() {
  const TIoResult mask = PortHandle->SetEventMask(ReaderEventMask);
  if (mask.Status != TCommStatus::Ok && mask.Status != TCommStatus::Unsupported) {
    PostHangupRequest(mask.Error);
  } else if (ArmCommEvent() && ArmRead()) {
    while (WaitOnce()) {
    }
  }
  PortHandle->Purge(PurgeRxAbort | PurgeRxClear);
}

void TReadThread::PostHangupRequest(int error) {
  NotifyWindow->PostHangupRequest(error);
}

// The reader ends on a failure: the bytes it holds, and those the device still hands over, reach the owner
// before the hang-up request. A line check can fail first, with the last block of a device being pulled
// half read.
void TReadThread::HangUp(int error) {
  if (read_.Pending || read_.Paused) {
    if (!read_.Pending) {
      read_.Count = 0;
    }
    read_.Pending = read_.Paused = false;
    for (;;) {
      while (read_.Count < read_.Buffer.size()) {
        const TIoResult r =
            PortHandle->Read(read_.Buffer.data() + read_.Count, read_.Buffer.size() - read_.Count);
        if (r.Status != TCommStatus::Ok || r.Count == 0) {
          break;
        }
        read_.Count += r.Count;
      }
      const bool full = read_.Count == read_.Buffer.size();
      if (read_.Count == 0 || !DeliverBlock(read_.Buffer.data(), read_.Count)) {
        break;
      }
      read_.Count = 0;
      if (!full) {
        break;
      }
    }
  }
  PostHangupRequest(error);
}

bool TReadThread::WaitOnce() {
  int timeoutMs = -1;
  if (read_.Pending) {
    timeoutMs = ReadTimeoutMs(Clock::now());
  }
  if (eventPending_) {
    timeoutMs = timeoutMs < 0 ? EventPollMs : std::min(timeoutMs, EventPollMs);
  }
  TEvent* events[] = {CloseEvent, ResumeEvent};
  const std::span<TEvent* const> waitFor(events, read_.Paused && ResumeEvent ? 2 : 1);
  const bool forRead = read_.Pending && read_.Count < read_.Buffer.size() && !read_.DeviceGone;
  const TDeviceWait woke = PortHandle->Wait(waitFor, forRead, false, timeoutMs);
  if (woke.Failed) {
    HangUp(0);
    return false;
  }
  if (woke.Event == 0) {
    return false;
  }

  // The event wait comes before the read, as a wait on both would order them.
  if (eventPending_ && !CheckCommEvent()) {
    return false;
  }

  if (read_.Paused) {
    if (woke.Event == 1) {
      ResumeEvent->Reset();
    }
    if (!Budget->Over()) {
      read_.Paused = false;
      return ArmRead();
    }
    return true;
  }
  if (read_.Pending) {
    if (woke.Readable && !FillRead()) {
      return false;
    }
    if (ReadFinished(Clock::now())) {
      return CompleteRead() && ArmRead();
    }
  }
  return true;
}

bool TReadThread::ArmRead() {
  while (CloseEvent->IsClear()) {
    if (Budget && Budget->Over()) {
      read_.Paused = true;
      return true;
    }
    read_.Count = 0;
    read_.Pending = true;
    read_.Started = read_.LastByte = Clock::now();
    if (!FillRead()) {
      return false;
    }
    if (!ReadFinished(Clock::now())) {
      return true;
    }
    if (!CompleteRead()) {
      return false;
    }
  }
  return false;
}

// Moves what the device holds into the outstanding read. False (after a hang-up request unless the
// handle was closed under us) when the device fails with nothing in the buffer; bytes already read are
// delivered first.
bool TReadThread::FillRead() {
  while (read_.Count < read_.Buffer.size()) {
    const std::size_t want = read_.Buffer.size() - read_.Count;
    const TIoResult r = PortHandle->Read(read_.Buffer.data() + read_.Count, want);
    switch (r.Status) {
      case TCommStatus::Ok:
        if (r.Count > 0) {
          read_.Count += r.Count;
          read_.LastByte = Clock::now();
        }
        if (r.EndsBlock && read_.Count > 0) {
          read_.Boundary = true;
          return true;
        }
        if (r.Count < want) {
          return true;  // the device held no more; the next wait tells when it does
        }
        continue;
      case TCommStatus::WouldBlock:
        return true;
      case TCommStatus::InvalidHandle:
        return false;
      default:
        // The failure shows again at the next read, once the bytes held are delivered.
        if (read_.Count > 0) {
          read_.DeviceGone = true;
          return true;
        }
        PostHangupRequest(r.Error);
        return false;
    }
  }
  return true;
}

bool TReadThread::ReadFinished(Clock::time_point now) const {
  if (read_.Count == read_.Buffer.size() || read_.DeviceGone || read_.Boundary) {
    return true;
  }
  const TCommTimeouts t = PortHandle->Timeouts();
  if (t.ReadIntervalTimeout == Forever && t.ReadTotalTimeoutMultiplier == 0 &&
      t.ReadTotalTimeoutConstant == 0) {
    return true;  // return at once with whatever is there
  }
  return ReadTimeoutMs(now) == 0;
}

// Milliseconds until the outstanding read finishes by a timeout, or -1 when only bytes can finish it.
int TReadThread::ReadTimeoutMs(Clock::time_point now) const {
  const TCommTimeouts t = PortHandle->Timeouts();
  int timeout = -1;
  const std::uint64_t total =
      std::uint64_t{t.ReadTotalTimeoutMultiplier} * read_.Buffer.size() + t.ReadTotalTimeoutConstant;
  if (total > 0) {
    timeout = CeilMs(read_.Started + std::chrono::milliseconds(total) - now);
  }
  if (t.ReadIntervalTimeout > 0 && t.ReadIntervalTimeout != Forever && read_.Count > 0) {
    const int interval = CeilMs(read_.LastByte + std::chrono::milliseconds(t.ReadIntervalTimeout) - now);
    timeout = timeout < 0 ? interval : std::min(timeout, interval);
  }
  return timeout;
}

bool TReadThread::CompleteRead() {
  read_.Pending = false;
  read_.DeviceGone = false;
  read_.Boundary = false;
  return DeliverBlock(read_.Buffer.data(), read_.Count);
}

bool TReadThread::DeliverBlock(const char* bytes, std::size_t count) {
  // A read that finished empty (a total timeout on a quiet line) ends the reader.
  if (count == 0) {
    return false;
  }
  QByteArray block(bytes, static_cast<qsizetype>(count));  // followed by a zero byte
  if (!NotifyWindow->Post(MsgDataReceived, static_cast<std::uint32_t>(count), std::move(block), Budget)) {
    PostHangupRequest();
    return false;
  }
  return true;
}

bool TReadThread::ArmCommEvent() {
  while (CloseEvent->IsClear()) {
    std::uint32_t mask = 0;
    const TIoResult r = PortHandle->StartEventWait(mask);
    if (r.Status != TCommStatus::Ok) {
      return EventWaitOpen(r);
    }
    if (!HandleCommEvent(mask)) {
      return false;
    }
  }
  return false;
}

bool TReadThread::CheckCommEvent() {
  std::uint32_t mask = 0;
  const TIoResult r = PortHandle->CheckEventWait(mask);
  if (r.Status != TCommStatus::Ok) {
    return EventWaitOpen(r);
  }
  eventPending_ = false;
  return HandleCommEvent(mask) && ArmCommEvent();
}

bool TReadThread::EventWaitOpen(const TIoResult& r) {
  switch (r.Status) {
    case TCommStatus::WouldBlock:
      eventPending_ = true;
      return true;
    case TCommStatus::Unsupported:
      // No modem status on this device: the wait never completes.
      eventPending_ = false;
      return true;
    case TCommStatus::InvalidHandle:
      return false;
    default:
      HangUp(r.Error);
      return false;
  }
}

bool TReadThread::HandleCommEvent(std::uint32_t mask) {
  bool result = false;
  if (mask & EvErr) {
    std::uint32_t errors = 0;
    TLineErrorTally tally;
    const TIoResult r = PortHandle->ClearErrorCounts(errors, tally);
    if (r.Status != TCommStatus::Ok) {
      if (r.Status != TCommStatus::InvalidHandle) {
        HangUp(r.Error);
      }
      return false;
    }
    // The counts ride along in the notification's block.
    const QByteArray counts = tally.Counted ? TallyBlock(tally) : QByteArray();
    if (!NotifyWindow->Post(MsgReceiveError, errors, counts)) {
      PostHangupRequest();
      return false;
    }
    result = true;
  }
  const std::uint32_t modem = ((mask & EvRlsd) ? ModemCarrier : 0) | ((mask & EvRing) ? ModemRing : 0);
  if (modem != 0) {
    if (!NotifyWindow->Post(MsgModemChange, modem)) {
      PostHangupRequest();
      return false;
    }
    result = true;
  }
  if (!(mask & EvErr) && modem == 0) {
    HangUp(0);
  }
  return result;
}
