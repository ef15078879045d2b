#include "RowLayout.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <memory>

#include "CellWidth.h"

namespace {

int UnicodeCells(char32_t c) {
  return IsWideCharacter(c) ? 2 : 1;
}

// Every character of the basic plane looked up once: rows are counted for every block received.
const std::array<std::uint8_t, 0x10000>& BasicPlaneCells() {
  static const std::unique_ptr<std::array<std::uint8_t, 0x10000>> cells = [] {
    auto table = std::make_unique<std::array<std::uint8_t, 0x10000>>();
    for (char32_t c = 0; c < 0x10000; ++c) {
      (*table)[c] = static_cast<std::uint8_t>(UnicodeCells(c));
    }
    return table;
  }();
  return *cells;
}

struct TChar {
  char32_t code;
  std::uint32_t units;
};

TChar CharAt(QStringView text, std::uint32_t i) {
  const char16_t c = text[i].unicode();
  if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
    return {QChar::surrogateToUcs4(c, text[i + 1].unicode()), 2};
  }
  return {c, 1};
}

// Walks the rows of `text`, calling onRow(start) for each row after the first.
template <class F>
void LayRows(QStringView text, int columns, F onRow) {
  columns = std::max(columns, 1);
  const auto& basic = BasicPlaneCells();
  const auto size = static_cast<std::uint32_t>(text.size());
  std::uint32_t start = 0;
  std::uint32_t breakAt = 0;  // the latest place after `start` where a row may begin; 0: none yet
  int column = 0;
  for (std::uint32_t i = 0; i < size;) {
    const char16_t unit = text[i].unicode();
    if (unit == u' ' || unit == u'\t') {
      // Blanks hang at the end of a row rather than start the next one.
      column += unit == u' ' ? 1 : TabCells(column);
      breakAt = ++i;
      continue;
    }
    TChar c{unit, 1};
    int cells = 1;
    if (unit < 0x80) {
      // Most of what arrives: one cell, no table.
    } else if (QChar::isSurrogate(unit)) {
      c = CharAt(text, i);
      cells = UnicodeCells(c.code);
    } else {
      cells = basic[unit];
    }
    if (cells == 2 && i > start) {
      breakAt = i;
    }
    if (column + cells > columns && column > 0) {
      const std::uint32_t next = breakAt > start ? breakAt : i;
      onRow(next);
      start = next;
      breakAt = 0;
      // Only narrow, non-blank characters lie between a break and here: one cell each, pairs as one.
      column = 0;
      for (std::uint32_t k = start; k < i; k += CharAt(text, k).units) {
        ++column;
      }
    }
    column += cells;
    i += c.units;
    if (cells == 2) {
      breakAt = i;
    }
  }
}

}  // namespace

int CellWidth(char32_t c) {
  return c < 0x10000 ? BasicPlaneCells()[c] : UnicodeCells(c);
}

std::vector<std::uint32_t> RowStarts(QStringView text, int columns) {
  std::vector<std::uint32_t> starts{0};
  LayRows(text, columns, [&](std::uint32_t start) { starts.push_back(start); });
  return starts;
}

std::uint32_t RowCount(QStringView text, int columns) {
  std::uint32_t rows = 1;
  LayRows(text, columns, [&](std::uint32_t) { ++rows; });
  return rows;
}
