#pragma once
// The line settings as the Linux kernel takes them. This header brings in <asm/termbits.h>, which cannot
// share a translation unit with <termios.h>: include it only where no libc terminal header is needed.

#include <asm/termbits.h>

#include "CommBlock.h"

// The kernel's view of a control block. Characters the block does not name (end-of-file and the like)
// and the line discipline come from `current`; everything else is set from the block.
termios2 ToTermios2(const TCommBlock& block, const termios2& current);

// The frame a terminal's settings give, in the terms of the block asked for where termios cannot tell
// them apart: a rate within a UART's tolerance of the one asked for is that rate, and CSTOPB is the one
// and a half or two stop bits asked for (which of them the line sends is the UART's business).
TLineFrame LineFrameOf(const termios2& settings, const TCommBlock& asked);

// The flow control a terminal's settings give: CRTSCTS is CTS for output and RTS for input at once.
TLineFlow LineFlowOf(const termios2& settings);

// Reads and writes the line settings of an open terminal; false with errno set on failure.
bool GetTermios2(int fd, termios2& out);
bool SetTermios2(int fd, const termios2& settings);
