#include "Win32Device.h"

#include <algorithm>
#include <cstring>

#include "CommCodes.h"
#include "CommDcb.h"
#include "Event.h"
#include "LineBits.h"
#include "Win32Error.h"

namespace {

// The device's own read ends this long after the last byte of a burst, so bytes reach the reader at
// once; the reader applies the port's read timeouts itself, as on every platform.
constexpr DWORD ReadGapMs = 1;
// Largest piece one overlapped write takes; the writer comes back for the rest.
constexpr std::size_t WriteChunk = 64 * 1024;

HANDLE NewEvent() {
  return ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

}  // namespace

TWin32Device::TWin32Device(HANDLE handle) : handle_(handle) {
  read_.Record.hEvent = NewEvent();
  write_.Record.hEvent = NewEvent();
  event_.Record.hEvent = NewEvent();
}

TWin32Device::~TWin32Device() {
  // The system writes into the records and buffers until each operation has ended: cancel, then wait.
  ::CancelIoEx(handle_, nullptr);
  for (TOperation* op : {&read_, &write_, &event_}) {
    Retire(*op);
    if (op->Record.hEvent != nullptr) {
      ::CloseHandle(op->Record.hEvent);
    }
  }
  ::CloseHandle(handle_);
}

void TWin32Device::Retire(TOperation& op) {
  if (op.Pending) {
    DWORD n = 0;
    ::GetOverlappedResult(handle_, &op.Record, &n, TRUE);
    op.Pending = false;
  }
}

bool TWin32Device::Valid() const {
  return read_.Record.hEvent != nullptr && write_.Record.hEvent != nullptr && event_.Record.hEvent != nullptr;
}

bool TWin32Device::SetState(const TCommBlock& block) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(handle_, &dcb)) {
    dcb = DCB{};
    dcb.DCBlength = sizeof dcb;
  }
  WriteCommBlock(block, dcb);
  return ::SetCommState(handle_, &dcb) != 0;
}

bool TWin32Device::LineInForce(TLineFrame& frame) const {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(handle_, &dcb)) {
    return false;
  }
  const TCommBlock block = ReadCommBlock(dcb);
  frame = {block.BaudRate, block.ByteSize, block.Parity, block.StopBits};
  return true;
}

bool TWin32Device::FlowInForce(TLineFlow& flow) const {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!::GetCommState(handle_, &dcb)) {
    return false;
  }
  flow = LineFlowOf(ReadCommBlock(dcb));
  return true;
}

bool TWin32Device::SetTimeouts(const TCommTimeouts& timeouts) {
  {
    std::lock_guard lock(timeoutsLock_);
    timeouts_ = timeouts;
  }
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = ReadGapMs;
  t.WriteTotalTimeoutMultiplier = timeouts.WriteTotalTimeoutMultiplier;
  t.WriteTotalTimeoutConstant = timeouts.WriteTotalTimeoutConstant;
  return ::SetCommTimeouts(handle_, &t) != 0;
}

TCommTimeouts TWin32Device::Timeouts() const {
  std::lock_guard lock(timeoutsLock_);
  return timeouts_;
}

void TWin32Device::Purge(std::uint32_t flags) {
  // The reader drops what it read ahead at its next read; an aborted read is no failure then.
  if (flags & PurgeRxAbort) {
    rxPurge_.store(RxAborted);
  } else if (flags & PurgeRxClear) {
    std::uint32_t none = 0;
    rxPurge_.compare_exchange_strong(none, RxCleared);
  }
  ::PurgeComm(handle_, flags);
}

void TWin32Device::DropReadAhead() {
  const std::uint32_t purge = rxPurge_.exchange(0);
  if (purge == 0) {
    return;
  }
  if (read_.Pending) {
    // A read the purge aborted ends at once; one it only cleared the queue under goes on.
    FinishRead(purge == RxAborted);
  }
  stagedAt_ = stagedEnd_ = 0;
}

std::size_t TWin32Device::TakeStaged(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, stagedEnd_ - stagedAt_);
  std::memcpy(buffer, staged_.data() + stagedAt_, n);
  stagedAt_ += n;
  return n;
}

TIoResult TWin32Device::StartRead() {
  stagedAt_ = stagedEnd_ = 0;
  if (::ReadFile(handle_, staged_.data(), static_cast<DWORD>(staged_.size()), nullptr, &read_.Record)) {
    read_.Pending = true;  // finished already; its count is fetched the same way
    return FinishRead(false);
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_IO_PENDING) {
    read_.Pending = true;
  }
  return FailureFromWin32(error);
}

TIoResult TWin32Device::FinishRead(bool wait) {
  DWORD n = 0;
  if (!::GetOverlappedResult(handle_, &read_.Record, &n, wait ? TRUE : FALSE)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_IO_INCOMPLETE) {
      read_.Pending = false;
    }
    return FailureFromWin32(error);
  }
  read_.Pending = false;
  stagedAt_ = 0;
  stagedEnd_ = n;
  return {TCommStatus::Ok, n, 0};
}

TIoResult TWin32Device::Read(char* buffer, std::size_t size) {
  DropReadAhead();
  std::size_t done = TakeStaged(buffer, size);
  if (done == size) {
    return {TCommStatus::Ok, done, 0};
  }
  const TIoResult r = read_.Pending ? FinishRead(false) : StartRead();
  if (r.Status == TCommStatus::Ok) {
    done += TakeStaged(buffer + done, size - done);
  }
  if (done > 0) {
    return {TCommStatus::Ok, done, 0};  // a failure shows again on the next read
  }
  if (r.Status == TCommStatus::Ok) {
    // Without a total timeout a read ends only with bytes: one that ends empty met the end of the line.
    return {TCommStatus::Gone, 0, 0};
  }
  return r;
}

TIoResult TWin32Device::Write(const char* bytes, std::size_t size) {
  // After WouldBlock the write is in flight; the writer offers the same bytes again and learns here how
  // many of them it took.
  if (!write_.Pending) {
    const std::size_t n = std::min(size, WriteChunk);
    writing_.assign(bytes, bytes + n);
    if (!::WriteFile(handle_, writing_.data(), static_cast<DWORD>(n), nullptr, &write_.Record)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_IO_PENDING) {
        write_.Pending = true;
      }
      return FailureFromWin32(error);
    }
  }
  DWORD written = 0;
  if (!::GetOverlappedResult(handle_, &write_.Record, &written, FALSE)) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_IO_INCOMPLETE) {
      write_.Pending = false;
    }
    return FailureFromWin32(error);
  }
  write_.Pending = false;
  return {TCommStatus::Ok, written, 0};
}

TDeviceWait TWin32Device::Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) {
  std::vector<HANDLE> handles;
  handles.reserve(events.size() + 3);
  for (TEvent* event : events) {
    handles.push_back(reinterpret_cast<HANDLE>(event->NativeHandle()));
  }
  TDeviceWait result;
  // Readiness to read is a read in flight; bytes already staged, or a read that ends at once, are ready.
  if (forRead && stagedAt_ == stagedEnd_ && !read_.Pending) {
    const TIoResult r = StartRead();
    result.Readable = r.Status != TCommStatus::WouldBlock;  // bytes, or a failure the next read reports
  }
  if (forRead && stagedAt_ < stagedEnd_) {
    result.Readable = true;
  }
  std::size_t readAt = SIZE_MAX;
  std::size_t writeAt = SIZE_MAX;
  if (forRead && read_.Pending) {
    readAt = handles.size();
    handles.push_back(read_.Record.hEvent);
  }
  if (forWrite) {
    if (write_.Pending) {
      writeAt = handles.size();
      handles.push_back(write_.Record.hEvent);
    } else {
      result.Writable = true;
    }
  }
  // A finished line-event wait wakes the reader, which looks at it after every wait.
  if (event_.Pending) {
    handles.push_back(event_.Record.hEvent);
  }
  const bool ready = result.Readable || result.Writable;
  const DWORD timeout = ready ? 0 : timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
  const DWORD r =
      ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeout);
  if (r == WAIT_TIMEOUT) {
    return result;
  }
  const std::size_t index = r - WAIT_OBJECT_0;
  if (index >= handles.size()) {
    return {-1, false, false, true};
  }
  if (index < events.size()) {
    return {static_cast<int>(index), false, false, false};
  }
  result.Readable = result.Readable || index == readAt;
  result.Writable = result.Writable || index == writeAt;
  return result;
}

TIoResult TWin32Device::SetEventMask(std::uint32_t mask) {
  if (!::SetCommMask(handle_, Win32EventMask(mask))) {
    const TIoResult r = LastFailure();
    noLineEvents_ = r.Status == TCommStatus::Unsupported;
    return r;
  }
  eventMask_ = Win32EventMask(mask);
  return {};
}

TIoResult TWin32Device::StartEventWait(std::uint32_t& events) {
  if (noLineEvents_) {
    return {TCommStatus::Unsupported, 0, ERROR_NOT_SUPPORTED};
  }
  if (event_.Pending) {
    return CheckEventWait(events);
  }
  eventsSeen_ = 0;
  if (::WaitCommEvent(handle_, &eventsSeen_, &event_.Record)) {
    events = EventsFromWin32(eventsSeen_);
    return {};
  }
  const TIoResult r = LastFailure();
  event_.Pending = r.Status == TCommStatus::WouldBlock;
  noLineEvents_ = r.Status == TCommStatus::Unsupported;
  return r;
}

TIoResult TWin32Device::CheckEventWait(std::uint32_t& events) {
  if (!event_.Pending) {
    return StartEventWait(events);
  }
  DWORD n = 0;
  if (!::GetOverlappedResult(handle_, &event_.Record, &n, FALSE)) {
    const TIoResult r = LastFailure();
    event_.Pending = r.Status == TCommStatus::WouldBlock;
    return r;
  }
  event_.Pending = false;
  events = EventsFromWin32(eventsSeen_);
  return {};
}

TIoResult TWin32Device::ClearErrors(std::uint32_t& errors) {
  DWORD e = 0;
  if (!::ClearCommError(handle_, &e, nullptr)) {
    return LastFailure();
  }
  errors = ErrorsFromWin32(e);
  return {};
}
