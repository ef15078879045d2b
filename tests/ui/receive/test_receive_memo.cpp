// The receive area on its own: rows as painted, wrapping, line breaks inside lines, the text kept, and
// following the end.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

#include "ReceiveMemo.h"
#include "RowLayout.h"
#include "WaitFor.h"

namespace {

class ReceiveMemoTest : public testing::Test {
 protected:
  void SetUp() override {
    QFont font(QStringLiteral("Noto Sans Mono CJK SC"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    memo.setFont(font);
    memo.resize(300, 200);
    memo.show();
  }
  // Characters that fit one row of the area.
  int Columns() const {
    return (memo.viewport()->width() - 4) / QFontMetrics(memo.font()).horizontalAdvance(u'0');
  }
  TReceiveMemo memo;
};

TEST_F(ReceiveMemoTest, CountsRowsAsPaintedWrappedRowsAndBreaksIncluded) {
  const int columns = Columns();
  ASSERT_GT(columns, 5);
  const struct {
    QString line;
    qint64 rows;
  } cases[] = {
      {"short", 1},
      {"", 1},
      {QString(columns, u'x'), 1},
      {QString(columns + 1, u'x'), 2},
      {QString(3 * columns, u'y'), 3},
      {"a\r\nb", 2},
      {"a\nb\rc", 3},
      {"AT\r\n", 2},                 // the typed break leaves an empty row of its own
      {QString(columns, u'中'), 2},  // wide characters take two cells
  };
  for (const auto& c : cases) {
    memo.Clear();
    memo.AppendLine(c.line);
    EXPECT_EQ(memo.DisplayedRows(), c.rows) << c.line.toStdString();
    if (c.rows < 10) {
      EXPECT_EQ(memo.VisibleRows().size(), c.rows) << c.line.toStdString();
    }
  }
}

TEST_F(ReceiveMemoTest, RowsAreCountedAgainAtANewWidth) {
  const QString line(2 * Columns(), u'z');
  memo.AppendLine(line);
  memo.AppendLine(line);
  EXPECT_EQ(memo.DisplayedRows(), 4);
  memo.resize(memo.width() * 2 + 20, memo.height());
  EXPECT_EQ(memo.DisplayedRows(), 2);
  EXPECT_EQ(memo.VisibleRows(), QStringList({line, line}));
}

TEST_F(ReceiveMemoTest, KeepsTheTextAsAppended) {
  memo.AppendLine(QStringLiteral("one"));
  memo.AppendLine(QStringLiteral("two\r\nthree\nfour\r"));
  memo.AppendLine(QString(QChar(u'\x01')) + QStringLiteral("\tend"));
  EXPECT_EQ(memo.Text(), QStringLiteral("one\r\ntwo\r\nthree\nfour\r\r\n\x01\tend\r\n"));
  EXPECT_EQ(memo.LineCount(), 3);
  // Control characters take a visible place on screen; a tab reaches the next stop of eight cells.
  EXPECT_EQ(memo.VisibleRows().last(), QStringLiteral("␁       end"));
  memo.Clear();
  EXPECT_EQ(memo.Text(), QString());
  EXPECT_EQ(memo.DisplayedRows(), 0);
}

TEST_F(ReceiveMemoTest, FollowsTheLastLine) {
  for (int i = 0; i < 200; ++i) {
    memo.AppendLine(QStringLiteral("line %1").arg(i));
  }
  EXPECT_TRUE(memo.AtEnd());
  EXPECT_GT(memo.verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo.VisibleRows().last(), QStringLiteral("line 199"));
}

TEST_F(ReceiveMemoTest, SelectAllCopiesTheTextShown) {
  memo.AppendLine(QStringLiteral("a\r\nb"));
  memo.AppendLine(QStringLiteral("c"));
  memo.SelectAll();
  EXPECT_EQ(memo.SelectedText(), QStringLiteral("a\nb\nc"));
}

// A text too large to lay out at once (here 3 million units) is laid out lazily after a change of width:
// the rows in sight are exact at once, wherever the view is, and the count of all rows becomes exact in
// idle time while the same text stays at the top of the view.
TEST_F(ReceiveMemoTest, ALargeTextIsLaidOutLazilyAtANewWidthAndTheRowsInSightAreExact) {
  // Lines whose rows a length alone does not tell: wide characters and long words.
  QStringList lines;
  for (int i = 0; i < 30000; ++i) {
    lines.append(
        i % 3 == 0 ? QStringLiteral("%1 中文行 ").arg(i) + QString(40, u'宽')
        : i % 3 == 1
            ? QStringLiteral("%1 ").arg(i) + QString(90, u'w')
            : QStringLiteral("%1 short words in a line of text that wraps, say ").arg(i).repeated(2));
  }
  for (const QString& line : lines) {
    memo.AppendLine(line);
  }
  // The view on a line in the middle.
  memo.Select({15000, 0}, {15000, 1});
  ASSERT_TRUE(WaitFor([&] { return memo.LayoutSettled(); }));
  const qint64 top = memo.ViewStart().paragraph;
  ASSERT_GT(top, 14000);

  for (const int width : {520, 217, 300}) {
    SCOPED_TRACE(width);
    memo.resize(width, 200);
    const int columns = memo.Columns();
    EXPECT_FALSE(memo.LayoutSettled()) << "laid out all at once";
    // The rows in sight are those of the text at the top, laid out exactly.
    const TTextPos start = memo.ViewStart();
    const QStringList shown = memo.VisibleRows();
    ASSERT_FALSE(shown.isEmpty());
    const std::vector<std::uint32_t> starts = RowStarts(lines[start.paragraph], columns);
    const auto row = std::find(starts.begin(), starts.end(), static_cast<std::uint32_t>(start.unit));
    ASSERT_NE(row, starts.end()) << "the view starts inside a row";
    const auto index = static_cast<std::size_t>(row - starts.begin());
    const auto end = index + 1 < starts.size() ? starts[index + 1] : lines[start.paragraph].size();
    EXPECT_EQ(shown[0], lines[start.paragraph].mid(start.unit, end - start.unit));
    ASSERT_TRUE(WaitFor([&] { return memo.LayoutSettled(); }, 20000));
    qint64 exact = 0;
    for (const QString& line : lines) {
      exact += RowCount(line, columns);
    }
    EXPECT_EQ(memo.DisplayedRows(), exact);
    EXPECT_EQ(memo.ViewStart().paragraph, start.paragraph) << "the text in sight stayed in sight";
  }
}

// Two long paragraphs in sight are each laid out once, not at every paint: the view shows both whole.
TEST_F(ReceiveMemoTest, LongParagraphsInSightShowTheirRows) {
  const QString first = QString(200000, u'a');
  const QString second = QString(200000, u'b');
  memo.AppendLine(first);
  memo.AppendLine(second);
  const int columns = memo.Columns();
  // The end of the first and the start of the second in sight.
  memo.Select({0, first.size() - 1}, {1, 1});
  const QStringList shown = memo.VisibleRows();
  ASSERT_GE(shown.size(), 2);
  EXPECT_TRUE(shown.contains(QString(columns, u'b')));
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& r) { return r.startsWith(u'a'); }));
  EXPECT_EQ(memo.DisplayedRows(), RowCount(first, columns) + RowCount(second, columns));
}

}  // namespace
