// Modem lines and break of a POSIX terminal.
#include <sys/ioctl.h>

#include <cerrno>

#include "CommCodes.h"
#include "Errno.h"
#include "LineStatus.h"
#include "PosixDevice.h"

TIoResult TPosixDevice::SetOutputLine(int line, bool on) {
  if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0) {
    return FailureFromErrno(errno);
  }
  return {};
}

TIoResult TPosixDevice::SetDtr(bool on) {
  return SetOutputLine(TIOCM_DTR, on);
}

TIoResult TPosixDevice::SetRts(bool on) {
  return SetOutputLine(TIOCM_RTS, on);
}

TIoResult TPosixDevice::ModemStatus(std::uint32_t& lines) {
  int levels = 0;
  if (::ioctl(fd_, TIOCMGET, &levels) != 0) {
    lines = 0;
    return FailureFromErrno(errno);
  }
  lines = ModemLinesFromLevels(levels);
  return {};
}

TIoResult TPosixDevice::SetBreak(bool on) {
  // A pseudo-terminal takes a break and drops it without a word; it has no modem lines either, which is
  // how it shows that there is no line to hold in the break state.
  std::uint32_t lines = 0;
  const TIoResult probe = ModemStatus(lines);
  if (probe.Status != TCommStatus::Ok) {
    return probe;
  }
  if (::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK) != 0) {
    return FailureFromErrno(errno);
  }
  return {};
}
