#pragma once
// Turns bytes read from a terminal with PARMRK back into the data the line carried: "\377\377" is a data
// byte 0xFF, "\377\0" followed by a byte is that byte received in error (a break arrives as "\377\0\0").
// A mark may be split across reads, so the decoder keeps its place between calls. A 0xFF followed by any
// other byte is what is left of a mark whose rest was purged: the 0xFF is dropped.

#include <cstddef>
#include <cstdint>

struct TParmrkOptions {
  bool Marked = false;   // PARMRK is on: marks are in the data
  bool Replace = false;  // a byte received in error becomes Replacement
  char Replacement = 0;
  bool DropNul = false;  // NUL data bytes are discarded
};

struct TParmrkState {
  std::uint8_t Stage = 0;  // 0 plain data, 1 after 0xFF, 2 after 0xFF 0x00
};

// Decodes `size` bytes from `in` into `out` (which may be `in`: the output never runs ahead of the input)
// and returns how many bytes it wrote, never more than `size`.
std::size_t DecodeParmrk(TParmrkState& state, const TParmrkOptions& options, const char* in, std::size_t size,
                         char* out);
