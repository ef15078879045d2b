#pragma once
// The --wave lines: three named series for trying the plot, "sine=0.5878 square=1.5 noise=-0.1234\r\n".
// The sine has a period of 100 lines, the square of 250 lines; the noise is uniform and reproducible.

#include <cstdint>
#include <random>
#include <string>

class TWaveLine {
 public:
  // The next line.
  std::string Next();

 private:
  std::uint64_t sample_ = 0;
  std::minstd_rand noise_{1};
};
