#include "WaveLine.h"

#include <cmath>
#include <cstdio>
#include <numbers>

std::string TWaveLine::Next() {
  const double sine = std::sin(2 * std::numbers::pi * static_cast<double>(sample_ % 100) / 100.0);
  const double square = sample_ % 250 < 125 ? 1.5 : -1.5;
  // The low bits of a linear congruential generator are its weakest: scale the whole value instead.
  const double noise =
      (static_cast<double>(noise_() - noise_.min()) / (noise_.max() - noise_.min()) - 0.5) * 0.6;
  ++sample_;
  char line[96];
  const int length =
      std::snprintf(line, sizeof line, "sine=%.4f square=%.1f noise=%.4f\r\n", sine, square, noise);
  return std::string(line, static_cast<std::size_t>(length));
}
