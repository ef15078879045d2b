#pragma once
// The load that --flood sends: an endless repetition of one cycle, kept in a buffer that holds the cycle
// plus one write's worth more, so that every write is one contiguous slice starting anywhere in the cycle.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Options.h"

class TFloodPattern {
 public:
  TFloodPattern(TPattern pattern, std::size_t maxWrite);

  // `count` (at most maxWrite) bytes of the endless stream starting at `position`.
  const char* At(std::uint64_t position) const { return buffer_.data() + position % cycle_; }
  std::size_t Cycle() const { return cycle_; }

 private:
  std::string buffer_;
  std::size_t cycle_ = 0;
};

// One cycle of each pattern. Text: numbered lines of printable characters ending in CR LF. Binary: every
// byte value except XON (0x11) and XOFF (0x13), which the default line settings take for flow control.
// Random: a megabyte of bytes in no order, without those two. Chinese, Gbk: numbered lines of Chinese
// ending in CR LF, in UTF-8 and in GBK.
std::string PatternCycle(TPattern pattern);
