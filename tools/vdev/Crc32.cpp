/*
 * Keeps the running CRC in state_ without the final inversion, which Value() applies, so Update
 * can go on across blocks of any length.
 */
#include "Crc32.h"

#include <array>

namespace {

// Slicing by four: four bytes a step keeps the checksum well ahead of what a pseudo-terminal can carry.
using TTables = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr TTables MakeTables() {
  TTables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) {
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i) {
    for (std::size_t s = 1; s < 4; ++s) {
      // Carries the previous table's entry through one more zero byte; the word's first byte has
      // three after it and so uses kTables[3].
      t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
  }
  return t;
}

constexpr TTables kTables = MakeTables();

}  // namespace

void TCrc32::Update(const unsigned char* bytes, std::size_t count) {
  std::uint32_t c = state_;
  while (count >= 4) {
    c ^= static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    c = kTables[3][c & 0xFF] ^ kTables[2][(c >> 8) & 0xFF] ^ kTables[1][(c >> 16) & 0xFF] ^
        kTables[0][c >> 24];
    bytes += 4;
    count -= 4;
  }
  // The last zero to three bytes go one at a time through the plain table.
  while (count-- > 0) {
    c = kTables[0][(c ^ *bytes++) & 0xFF] ^ (c >> 8);
  }
  state_ = c;
}
