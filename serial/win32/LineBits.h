#pragma once
// The comm API's line words as the component's: modem status (MS_*_ON), line events (EV_*) and line errors
// (CE_*), bit by bit, so that nothing rests on the two sets of numbers happening to agree. Pure; tested by
// tables.

#include <windows.h>

#include <cstdint>

// GetCommModemStatus's levels as Ms* bits.
std::uint32_t ModemLinesFromWin32(DWORD status);
// The Ev* events asked for as a SetCommMask mask, and WaitCommEvent's events as Ev* bits.
DWORD Win32EventMask(std::uint32_t events);
std::uint32_t EventsFromWin32(DWORD events);
// ClearCommError's errors as Ce* bits.
std::uint32_t ErrorsFromWin32(DWORD errors);
