#pragma once
// Writes a control block to an open terminal; usable from files that include <termios.h>.

#include "CommBlock.h"

// False with errno set when the kernel refuses the settings.
bool WriteLineSettings(int fd, const TCommBlock& block);
// The frame the terminal runs at (LineFrameOf in Termios2.h); false when its settings cannot be read.
bool ReadLineFrame(int fd, const TCommBlock& asked, TLineFrame& frame);
// The flow control the terminal runs with (LineFlowOf in Termios2.h); false when its settings cannot be
// read.
bool ReadLineFlow(int fd, TLineFlow& flow);
// True when fd is a terminal whose settings can be read.
bool IsTerminal(int fd);
