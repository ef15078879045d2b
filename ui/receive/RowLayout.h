#pragma once
// How the receive area lays a line out in rows of a given number of cells, as a plain function of the
// text and the width: rows break after spaces and tabs (which may hang past the edge), before and after a
// character two cells wide (CJK text has no spaces); a word longer than a row is split where the row ends.
// A tab reaches the next stop of eight cells. The text has no line breaks (the area splits lines at them).

#include <QStringView>
#include <cstdint>
#include <vector>

// Cells a character takes: two for East Asian wide and full-width characters, one for the rest (control
// characters are shown as one-cell pictures). A tab's cells depend on where it stands: TabCells.
int CellWidth(char32_t c);
inline int TabCells(int column) {
  return 8 - column % 8;
}

// The first UTF-16 unit of each row; the first row starts at 0, and an empty text is one row.
std::vector<std::uint32_t> RowStarts(QStringView text, int columns);
// RowStarts(text, columns).size(), without keeping the starts.
std::uint32_t RowCount(QStringView text, int columns);
