/*
 * Scoped one-byte enumerations, so one setting cannot be assigned to another, or mixed with plain
 * integers, without a cast.
 */
#pragma once
// Enumerations of the serial component's settings.

#include <cstdint>

enum class TParity : std::uint8_t { None, Odd, Even, Mark, Space };
enum class TStopBits : std::uint8_t { _1, _1_5, _2 };
enum class TByteSize : std::uint8_t { _5, _6, _7, _8 };
enum class TDtrControl : std::uint8_t { DtrEnable, DtrDisable, DtrHandshake };
enum class TRtsControl : std::uint8_t { RtsEnable, RtsDisable, RtsHandshake, RtsTransmissionAvailable };
