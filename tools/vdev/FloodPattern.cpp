#include "FloodPattern.h"

#include <cstdio>

std::string PatternCycle(TPattern pattern) {
  std::string cycle;
  if (pattern == TPattern::Binary) {
    for (int b = 0; b < 256; ++b) {
      if (b != 0x11 && b != 0x13) {
        cycle.push_back(static_cast<char>(b));
      }
    }
    return cycle;
  }
  // Numbered lines make a lost or doubled stretch easy to spot by eye.
  static const char kBody[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  char line[96];
  for (int n = 0; n < 10000; ++n) {
    const int length = std::snprintf(line, sizeof line, "%04d %s\r\n", n, kBody);
    cycle.append(line, static_cast<std::size_t>(length));
  }
  return cycle;
}

TFloodPattern::TFloodPattern(TPattern pattern, std::size_t maxWrite) {
  const std::string cycle = PatternCycle(pattern);
  cycle_ = cycle.size();
  while (buffer_.size() < cycle_ + maxWrite) {
    buffer_ += cycle;
  }
}
