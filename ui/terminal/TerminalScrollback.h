#pragma once
// The lines that scrolled off the top of the terminal screen, oldest first, at most `capacity` of them:
// a ring whose slots keep their storage when the oldest line gives way to the newest. A line keeps its
// leading run of identical blank cells as a count: output with bare line feeds steps each line further
// to the right (a staircase), and copying those blanks was most of what a flood of such lines cost.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TerminalCell.h"

class TScrollback {
 public:
  explicit TScrollback(std::size_t capacity) : capacity_(capacity) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() {
    size_ = 0;
    head_ = 0;
  }
  // Adds a line after the newest; true when the oldest gave way for it. `blanks`: the caller knows its
  // first cells up to there to be one blank cell repeated.
  bool Push(const TTermCell* first, const TTermCell* last, std::size_t blanks = 0);
  // Line `index` (0: the oldest), cell by cell.
  std::vector<TTermCell> Line(std::size_t index) const;
  // Takes the newest line away.
  std::vector<TTermCell> PopBack();

 private:
  struct TSlot {
    std::uint32_t lead = 0;  // leading cells equal to `blank`
    TTermCell blank;
    std::vector<TTermCell> cells;  // the rest
  };
  const TSlot& Slot(std::size_t index) const { return slots_[(head_ + index) % capacity_]; }

  std::size_t capacity_;
  std::vector<TSlot> slots_;  // grows to the capacity; until then head_ stays 0
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};
