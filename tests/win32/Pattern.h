#pragma once
// The bytes the test peer sends and the tests send it: every value, in an order that does not repeat
// every 256 bytes, so a lost or doubled block shows.

#include <cstddef>

inline unsigned char PatternByte(std::size_t i) {
  return static_cast<unsigned char>((i * 131) ^ (i >> 8));
}
