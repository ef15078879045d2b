#include "PosixDevice.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "CommCodes.h"
#include "Errno.h"
#include "Event.h"
#include "LineSettings.h"
#include "PollWait.h"

namespace {

// Packed decode options, so the reader sees one consistent set while the owner changes them.
constexpr std::uint32_t DecodeMarked = 0x1;
constexpr std::uint32_t DecodeReplace = 0x2;
constexpr std::uint32_t DecodeDropNul = 0x4;

void SetModemLine(int fd, int line, std::uint32_t control) {
  // A pseudo-terminal has no modem lines (ENOTTY); the result is ignored like every line setting's.
  if (control == LineControl::Enable) {
    ::ioctl(fd, TIOCMBIS, &line);
  } else if (control == LineControl::Disable) {
    ::ioctl(fd, TIOCMBIC, &line);
  }
}

}  // namespace

TPosixDevice::TPosixDevice(int fd) : fd_(fd) {}

TPosixDevice::~TPosixDevice() {
  // The exclusive flag belongs to the terminal, not to this descriptor: clear it or it outlives us.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
}

bool TPosixDevice::SetState(const TCommBlock& block) {
  std::uint32_t decode = 0;
  if (block.Flags & CommFlag::Parity) {
    decode |= DecodeMarked;
  }
  if (block.Flags & CommFlag::ErrorChar) {
    decode |= DecodeReplace;
  }
  if (block.Flags & CommFlag::Null) {
    decode |= DecodeDropNul;
  }
  decode |= static_cast<std::uint32_t>(static_cast<unsigned char>(block.ErrorChar)) << 8;
  decode_.store(decode);

  asked_ = block;
  const bool written = WriteLineSettings(fd_, block);
  SetModemLine(fd_, TIOCM_DTR, block.DtrControl());
  SetModemLine(fd_, TIOCM_RTS, block.RtsControl());
  return written;
}

bool TPosixDevice::LineInForce(TLineFrame& frame) const {
  return ReadLineFrame(fd_, asked_, frame);
}

bool TPosixDevice::FlowInForce(TLineFlow& flow) const {
  return ReadLineFlow(fd_, flow);
}

bool TPosixDevice::SetTimeouts(const TCommTimeouts& timeouts) {
  std::lock_guard lock(timeoutsLock_);
  timeouts_ = timeouts;
  return true;
}

TCommTimeouts TPosixDevice::Timeouts() const {
  std::lock_guard lock(timeoutsLock_);
  return timeouts_;
}

void TPosixDevice::Purge(std::uint32_t flags) {
  const bool rx = flags & (PurgeRxAbort | PurgeRxClear);
  const bool tx = flags & (PurgeTxAbort | PurgeTxClear);
  if (rx) {
    dropStaged_.store(true);  // the reader drops what it read ahead at its next read
  }
  // Pending reads and writes are ended by the close event, which is always set before a purge that
  // should end them.
  if (rx && tx) {
    ::tcflush(fd_, TCIOFLUSH);
  } else if (rx) {
    ::tcflush(fd_, TCIFLUSH);
  } else if (tx) {
    ::tcflush(fd_, TCOFLUSH);
  }
}

TParmrkOptions TPosixDevice::DecodeOptions() const {
  const std::uint32_t d = decode_.load();
  return {(d & DecodeMarked) != 0, (d & DecodeReplace) != 0, static_cast<char>((d >> 8) & 0xFF),
          (d & DecodeDropNul) != 0};
}

std::size_t TPosixDevice::TakeStaged(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, stagedEnd_ - stagedAt_);
  std::memcpy(buffer, staged_.data() + stagedAt_, n);
  stagedAt_ += n;
  return n;
}

TIoResult TPosixDevice::Read(char* buffer, std::size_t size) {
  if (dropStaged_.exchange(false)) {
    stagedAt_ = stagedEnd_ = 0;
  }
  std::size_t done = TakeStaged(buffer, size);
  if (done == size) {
    return {TCommStatus::Ok, done, 0};
  }
  ssize_t n;
  do {
    n = ::read(fd_, staged_.data(), staged_.size());
  } while (n < 0 && errno == EINTR);
  if (n <= 0 && done > 0) {
    return {TCommStatus::Ok, done, 0};  // what the device says shows on the next read
  }
  if (n < 0) {
    return FailureFromErrno(errno);
  }
  if (n == 0) {
    // With VMIN = VTIME = 0 an empty read only means nothing is there; a hung-up terminal also reads
    // empty, and the wait that woke the reader has said so.
    return {hungUp_.load() ? TCommStatus::Gone : TCommStatus::WouldBlock, 0, 0};
  }
  stagedAt_ = 0;
  stagedEnd_ =
      DecodeParmrk(parmrk_, DecodeOptions(), staged_.data(), static_cast<std::size_t>(n), staged_.data());
  done += TakeStaged(buffer + done, size - done);
  return {TCommStatus::Ok, done, 0};
}

TIoResult TPosixDevice::Write(const char* bytes, std::size_t size) {
  ssize_t n;
  do {
    n = ::write(fd_, bytes, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    return FailureFromErrno(errno);
  }
  return {TCommStatus::Ok, static_cast<std::size_t>(n), 0};
}

TDeviceWait TPosixDevice::Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) {
  // Bytes read ahead are ready at once (only the reader waits for reading, and only it stages).
  const bool staged = forRead && stagedAt_ < stagedEnd_;
  TPollWait polled = PollWait(events, fd_, forRead, forWrite, staged ? 0 : timeoutMs);
  if (polled.Broken) {
    hungUp_.store(true);
  }
  if (staged && polled.Wait.Event < 0 && !polled.Wait.Failed) {
    polled.Wait.Readable = true;
  }
  return polled.Wait;
}

TIoResult TPosixDevice::SetEventMask(std::uint32_t mask) {
  eventMask_ = mask;
  const TIoResult r = ReadLineSnapshot(fd_, seen_);
  errorsSeen_ = seen_;
  return r;
}

TIoResult TPosixDevice::StartEventWait(std::uint32_t& events) {
  return CheckEventWait(events);
}

TIoResult TPosixDevice::CheckEventWait(std::uint32_t& events) {
  TLineSnapshot now;
  const TIoResult r = ReadLineSnapshot(fd_, now);
  if (r.Status != TCommStatus::Ok) {
    return r;
  }
  events = EventsBetween(seen_, now) & eventMask_;
  if (events == 0) {
    return {TCommStatus::WouldBlock, 0, 0};
  }
  // Errors stay in errorsSeen_ until cleared; the event baseline moves on.
  seen_ = now;
  return {};
}

TIoResult TPosixDevice::ClearErrors(std::uint32_t& errors) {
  TLineErrorTally tally;
  return ClearErrorCounts(errors, tally);
}

TIoResult TPosixDevice::ClearErrorCounts(std::uint32_t& errors, TLineErrorTally& tally) {
  tally = {};
  TLineSnapshot now;
  const TIoResult r = ReadLineSnapshot(fd_, now);
  if (r.Status == TCommStatus::Unsupported) {
    errors = 0;
    return {};
  }
  if (r.Status != TCommStatus::Ok) {
    return r;
  }
  errors = ErrorsBetween(errorsSeen_, now);
  tally = TallyBetween(errorsSeen_, now);
  errorsSeen_ = now;
  return {};
}
