#pragma once
// The line settings in the system's device control block, both ways. The flag word of TCommBlock has the
// block's bit-field layout; the fields are still copied one by one, since bit-field order is the
// compiler's.

#include <windows.h>

#include "CommBlock.h"

// Writes the settings into `dcb`, keeping the fields the block does not carry (its length, EofChar,
// EvtChar).
void WriteCommBlock(const TCommBlock& block, DCB& dcb);
TCommBlock ReadCommBlock(const DCB& dcb);
