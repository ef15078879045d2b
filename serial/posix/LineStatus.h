#pragma once
// Line events and line errors from the driver's counters (TIOCGICOUNT), or from the modem line levels
// (TIOCMGET) where a driver keeps no counters. Both are polled: a blocking TIOCMIWAIT could not be woken.

#include <linux/serial.h>

#include <cstdint>

#include "CommDevice.h"

struct TLineSnapshot {
  bool Counters = false;  // counters when true, levels only otherwise
  std::uint32_t Dcd = 0, Ring = 0, Frame = 0, Overrun = 0, Parity = 0, Break = 0, BufferOverrun = 0;
};

// Reads the line's state; Unsupported when the device has neither counters nor modem lines.
TIoResult ReadLineSnapshot(int fd, TLineSnapshot& out);

// The driver's words as the component's: its counters, its modem line levels (TIOCM_* bits) as a
// snapshot, and the input lines among those levels as Ms* bits.
TLineSnapshot SnapshotFromCounters(const serial_icounter_struct& counters);
TLineSnapshot SnapshotFromLevels(int levels);
std::uint32_t ModemLinesFromLevels(int levels);

// The line events (Ev*) and line errors (Ce*) that happened between two snapshots.
std::uint32_t EventsBetween(const TLineSnapshot& before, const TLineSnapshot& after);
std::uint32_t ErrorsBetween(const TLineSnapshot& before, const TLineSnapshot& after);
// How many errors of each kind; uncounted unless both snapshots hold counters (which wrap around).
TLineErrorTally TallyBetween(const TLineSnapshot& before, const TLineSnapshot& after);
