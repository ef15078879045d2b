#pragma once
// One cell of the terminal screen or its scrollback, as the view draws it.

#include <QRgb>
#include <cstdint>

struct TTermCell {
  enum : std::uint8_t { Bold = 1, Underline = 2, Inverse = 4, Italic = 8, Strike = 16, Blink = 32 };
  static constexpr char32_t kRightHalf = 0xFFFFFFFF;  // the second cell of a wide character
  char32_t ch = 0;                                    // 0: blank
  QRgb fg = 0;
  QRgb bg = 0;
  std::uint8_t flags = 0;
  std::uint8_t width = 1;
  // Fills the cell to 16 bytes: copied whole, it moves in two stores (with padding the compiler copied
  // 14 bytes as two overlapping halves through the stack, stalling every cell of a flood).
  std::uint16_t unused = 0;
};

inline bool SameCell(const TTermCell& a, const TTermCell& b) {
  return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg && a.flags == b.flags && a.width == b.width;
}
