// Rows of the receive area as a function of the text and the width in cells: breaks at blanks, wide
// characters, words longer than a row, tab stops, hex pairs.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include "HexText.h"
#include "RowLayout.h"

namespace {

QStringList Rows(const QString& text, int columns) {
  const std::vector<std::uint32_t> starts = RowStarts(text, columns);
  QStringList rows;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::uint32_t end = i + 1 < starts.size() ? starts[i + 1] : static_cast<std::uint32_t>(text.size());
    rows.append(text.sliced(starts[i], end - starts[i]));
  }
  return rows;
}

TEST(RowLayout, WrapsLikeAPlainMultiLineEdit) {
  const struct {
    QString text;
    int columns;
    QStringList rows;
  } cases[] = {
      {"", 5, {""}},
      {"hello world", 11, {"hello world"}},
      {"hello world", 10, {"hello ", "world"}},  // the space hangs at the end of the row
      {"hello world", 5, {"hello ", "world"}},
      {"hello   world", 7, {"hello   ", "world"}},
      {"ab abcdefgh", 4, {"ab ", "abcd", "efgh"}},  // only a word longer than a row is split
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"ab cd", 1, {"a", "b ", "c", "d"}},
      {"     ", 2, {"     "}},
      {"D0 49 C7 8A", 7, {"D0 49 ", "C7 8A"}},
      {"D0 49 C7 8A", 8, {"D0 49 C7 ", "8A"}},  // the blank after C7 hangs
      {"D0 49 C7 8A", 9, {"D0 49 C7 ", "8A"}},
      {"中文中文", 4, {"中文", "中文"}},  // two cells each, breaks between them
      {"中文中文", 5, {"中文", "中文"}},
      {"中文中文", 1, {"中", "文", "中", "文"}},  // wider than the row: alone on it
      {"ab中文", 3, {"ab", "中", "文"}},
      {"abc中", 4, {"abc", "中"}},
      {"中ab cd", 5, {"中ab ", "cd"}},
      {"【2018-08-08 14:05:09 收到】 AB", 14, {"【2018-08-08 ", "14:05:09 收到", "】 AB"}},
      {"😀😀", 2, {"😀", "😀"}},                     // a pair of UTF-16 units, two cells
      {"a\tb", 10, {"a\tb"}},                    // the tab reaches column 8
      {"a\tb", 8, {"a\t", "b"}},                 // and hangs when that is the row's end
      {"abcdefgh\tx", 12, {"abcdefgh\t", "x"}},  // from column 8 to the stop at 16
      {"\t\tx", 20, {"\t\tx"}},
      {"\u2400\u2401 \u2402", 2, {"\u2400\u2401 ", "\u2402"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Rows(c.text, c.columns), c.rows) << c.text.toStdString() << " in " << c.columns;
    EXPECT_EQ(RowCount(c.text, c.columns), static_cast<std::uint32_t>(c.rows.size()));
  }
}

TEST(RowLayout, CellsOfCharacters) {
  const struct {
    char32_t c;
    int cells;
  } cases[] = {
      {U'A', 1},  {U' ', 1},  {0x2401, 1}, {0xFFFD, 1}, {U'é', 1},    {U'中', 2},
      {U'】', 2}, {U'，', 2}, {U'ｱ', 1},   {U'한', 2},  {0x1F600, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CellWidth(c.c), c.cells) << std::hex << static_cast<unsigned>(c.c);
  }
  EXPECT_EQ(TabCells(0), 8);
  EXPECT_EQ(TabCells(3), 5);
  EXPECT_EQ(TabCells(8), 8);
}

// Hex pairs never split, at any width from one pair up, and every row but the last ends in a space.
TEST(RowLayout, HexPairsNeverSplit) {
  QByteArray bytes(700, Qt::Uninitialized);
  QRandomGenerator random(11);
  for (char& b : bytes) {
    b = static_cast<char>(random.bounded(256));
  }
  const QString hex = QString::fromLatin1(BytesToHexText(bytes));
  for (int columns = 2; columns <= 160; ++columns) {
    const QStringList rows = Rows(hex, columns);
    EXPECT_EQ(rows.join(QString()), hex);
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
      ASSERT_TRUE(rows[i].endsWith(u' ')) << columns << ": " << rows[i].toStdString();
      ASSERT_LE(rows[i].size() - 1, columns);
    }
  }
}

}  // namespace
