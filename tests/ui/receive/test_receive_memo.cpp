// The receive area on its own: rows as painted, wrapping, line breaks inside lines, the text kept, and
// following the end.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QScrollBar>

#include "ReceiveMemo.h"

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

}  // namespace
