/*
 * Reduces a line's state to snapshots and compares two of them to find what happened in between.
 * The driver's counters are preferred, because they keep changes that came and went between two
 * polls; the modem line levels are the fallback. The comparisons hold no state, so the caller
 * keeps the earlier snapshot and decides when to replace it.
 */
#include "LineStatus.h"

#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "CommCodes.h"
#include "Errno.h"

TIoResult ReadLineSnapshot(int fd, TLineSnapshot& out) {
  serial_icounter_struct counters{};
  if (::ioctl(fd, TIOCGICOUNT, &counters) == 0) {
    out = SnapshotFromCounters(counters);
    return {};
  }
  // Only a driver without this request leads to the fallback; a real failure, such as a vanished
  // device, is returned and leaves out untouched.
  if (StatusFromErrno(errno) != TCommStatus::Unsupported) {
    return FailureFromErrno(errno);
  }
  int levels = 0;
  if (::ioctl(fd, TIOCMGET, &levels) != 0) {
    return FailureFromErrno(errno);
  }
  out = SnapshotFromLevels(levels);
  return {};
}

TLineSnapshot SnapshotFromCounters(const serial_icounter_struct& counters) {
  // The values follow the field order of TLineSnapshot, so reordering its fields means reordering
  // these.
  return {true,
          static_cast<std::uint32_t>(counters.dcd),
          static_cast<std::uint32_t>(counters.rng),
          static_cast<std::uint32_t>(counters.frame),
          static_cast<std::uint32_t>(counters.overrun),
          static_cast<std::uint32_t>(counters.parity),
          static_cast<std::uint32_t>(counters.brk),
          static_cast<std::uint32_t>(counters.buf_overrun)};
}

// The error fields stay 0, so two level snapshots never show a line error.
TLineSnapshot SnapshotFromLevels(int levels) {
  TLineSnapshot out;
  out.Dcd = (levels & TIOCM_CD) ? 1 : 0;
  out.Ring = (levels & TIOCM_RI) ? 1 : 0;
  return out;
}

std::uint32_t ModemLinesFromLevels(int levels) {
  return ((levels & TIOCM_CTS) ? MsCtsOn : 0) | ((levels & TIOCM_DSR) ? MsDsrOn : 0) |
         ((levels & TIOCM_RI) ? MsRingOn : 0) | ((levels & TIOCM_CD) ? MsRlsdOn : 0);
}

std::uint32_t EventsBetween(const TLineSnapshot& before, const TLineSnapshot& after) {
  std::uint32_t events = 0;
  if (before.Dcd != after.Dcd) {
    events |= EvRlsd;
  }
  // From levels, only a rising ring indicator is a ring.
  if (after.Counters ? before.Ring != after.Ring : (before.Ring == 0 && after.Ring != 0)) {
    events |= EvRing;
  }
  if (ErrorsBetween(before, after) != 0) {
    events |= EvErr;
  }
  return events;
}

// Tests for a difference, not an increase, so a counter that wrapped to a smaller value still
// counts.
std::uint32_t ErrorsBetween(const TLineSnapshot& before, const TLineSnapshot& after) {
  std::uint32_t errors = 0;
  if (after.Overrun != before.Overrun) {
    errors |= CeOverrun;
  }
  if (after.BufferOverrun != before.BufferOverrun) {
    errors |= CeRxOver;
  }
  if (after.Parity != before.Parity) {
    errors |= CeRxParity;
  }
  if (after.Frame != before.Frame) {
    errors |= CeFrame;
  }
  if (after.Break != before.Break) {
    errors |= CeBreak;
  }
  return errors;
}

TLineErrorTally TallyBetween(const TLineSnapshot& before, const TLineSnapshot& after) {
  if (!before.Counters || !after.Counters) {
    return {};
  }
  // Unsigned subtraction stays right across a wrap: from 4294967295 to 2 gives 3.
  return {true,
          after.Frame - before.Frame,
          after.Overrun - before.Overrun,
          after.Parity - before.Parity,
          after.Break - before.Break,
          after.BufferOverrun - before.BufferOverrun};
}
