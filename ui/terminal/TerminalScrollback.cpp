/*
 * Packs each line into a ring slot as a count of equal leading blanks plus the remaining cells,
 * and unpacks it on reading. Once the ring is full, a new line overwrites the slot of the oldest.
 */
#include "TerminalScrollback.h"

#include <algorithm>

bool TScrollback::Push(const TTermCell* first, const TTermCell* last, std::size_t blanks) {
  bool dropped = false;
  std::size_t at = 0;
  if (size_ == capacity_) {
    at = head_;
    head_ = (head_ + 1) % capacity_;
    dropped = true;
  } else {
    at = (head_ + size_) % capacity_;
    if (at == slots_.size()) {
      slots_.emplace_back();
    }
    ++size_;
  }
  TSlot& slot = slots_[at];
  slot.lead = 0;
  if (first != last && first->ch == 0) {
    slot.blank = *first;
    // The first `blanks` cells are skipped uncompared, capped at the line's length: with 3 of 10,
    // comparing starts at cell 3.
    const TTermCell* cell = first + std::min<std::size_t>(blanks, static_cast<std::size_t>(last - first));
    while (cell != last && SameCell(*cell, slot.blank)) {
      ++cell;
    }
    slot.lead = static_cast<std::uint32_t>(cell - first);
    first = cell;
  }
  slot.cells.assign(first, last);
  return dropped;
}

std::vector<TTermCell> TScrollback::Line(std::size_t index) const {
  const TSlot& slot = Slot(index);
  std::vector<TTermCell> line;
  line.reserve(slot.lead + slot.cells.size());
  line.assign(slot.lead, slot.blank);
  line.insert(line.end(), slot.cells.begin(), slot.cells.end());
  return line;
}

std::vector<TTermCell> TScrollback::PopBack() {
  std::vector<TTermCell> line = Line(size_ - 1);
  --size_;
  return line;
}
