// The receive area's text store: lines split into paragraphs at their breaks, the text given back as
// appended, and a limit beyond which the oldest paragraphs go.
#include <gtest/gtest.h>

#include "ReceiveMemo.h"
#include "ReceiveStore.h"

namespace {

TEST(ReceiveStore, ParagraphsAndTextAsAppended) {
  TReceiveStore store;
  EXPECT_EQ(store.Append(u"one"), 0);
  EXPECT_EQ(store.Append(u"a\r\nb\nc\rd"), 0);
  EXPECT_EQ(store.ParagraphCount(), 5);
  EXPECT_EQ(store.LineCount(), 2);
  EXPECT_EQ(store.Paragraph(3).toString(), QStringLiteral("c"));
  EXPECT_EQ(store.BreakAfter(3), TReceiveStore::TBreak::Cr);
  EXPECT_EQ(store.Text(), QStringLiteral("one\r\na\r\nb\nc\rd\r\n"));
  store.Clear();
  EXPECT_EQ(store.ParagraphCount(), 0);
  EXPECT_EQ(store.Text(), QString());
}

TEST(ReceiveStore, OldestParagraphsGoBeyondTheLimit) {
  const struct {
    TReceiveLimit limit;
    qint64 kept;
  } cases[] = {
      {{3, std::numeric_limits<qint64>::max()}, 3},
      {{std::numeric_limits<qint64>::max(), 2 * 1000}, 2},  // 1000 units a line
      // Memory: two bytes a unit and each paragraph's records.
      {{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
        2 * (1000 * 2 + TReceiveStore::kParagraphBytes)},
       2},
      {{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
        2 * (1000 * 2 + TReceiveStore::kParagraphBytes) - 1},
       1},
      {{0, 0}, 1},  // the newest always stays
  };
  for (const auto& c : cases) {
    TReceiveStore store(c.limit);
    qint64 dropped = 0;
    // Lines larger than a buffer too, so that whole buffers are let go.
    for (int i = 0; i < 6; ++i) {
      dropped += store.Append(QString(i == 3 ? 1 << 21 : 1000, QChar(u'a' + i)));
    }
    EXPECT_EQ(store.ParagraphCount(), c.kept);
    EXPECT_EQ(dropped, 6 - c.kept);
    EXPECT_EQ(store.Paragraph(c.kept - 1).toString(), QString(1000, u'f'));
  }
}

TTextStyle Red() {
  TTextStyle style;
  style.foreground = TTermColour::Indexed(1);
  return style;
}

// Styles are split with the paragraphs: each paragraph's runs start from its own first unit and carry the
// style in force where it begins.
TEST(ReceiveStore, StylesFollowTheParagraphs) {
  TReceiveStore store;
  const std::vector<TStyleRun> runs = {{2, Red()}, {10, TTextStyle{}}};  // "red" and "re"
  store.Append(u"ab red\r\nre plain\nx", runs, QStringView());
  ASSERT_EQ(store.ParagraphCount(), 3);
  EXPECT_EQ(std::vector<TStyleRun>(store.Runs(0).begin(), store.Runs(0).end()),
            (std::vector<TStyleRun>{{2, Red()}}));
  EXPECT_EQ(std::vector<TStyleRun>(store.Runs(1).begin(), store.Runs(1).end()),
            (std::vector<TStyleRun>{{0, Red()}, {2, TTextStyle{}}}));
  EXPECT_TRUE(store.Runs(2).empty());
  store.Append(u"plain");
  EXPECT_TRUE(store.Runs(3).empty());
}

// A line that shows other than what arrived is saved as it arrived, until its first paragraph goes.
TEST(ReceiveStore, TheTextKeepsLinesAsReceived) {
  TReceiveStore store({3, std::numeric_limits<qint64>::max()});
  store.Append(u"shown\r\ntwo", {}, u"\x1b[1mshown\r\ntwo");
  store.Append(u"plain");
  EXPECT_EQ(store.Text(), QStringLiteral("\x1b[1mshown\r\ntwo\r\nplain\r\n"));
  const qint64 before = store.Bytes();
  store.Append(u"more");  // the received line's first paragraph goes, and the form with it
  EXPECT_EQ(store.Text(), QStringLiteral("two\r\nplain\r\nmore\r\n"));
  EXPECT_LT(store.Bytes(), before + 4 * 2 + TReceiveStore::kParagraphBytes);
  store.Clear();
  store.Append(u"x", {}, u"y");
  EXPECT_EQ(store.Text(), QStringLiteral("y\r\n"));
}

// The area keeps counting rows and following the end while the oldest lines go.
TEST(ReceiveStore, AreaWithALimit) {
  TReceiveMemo memo;
  memo.resize(300, 200);
  memo.SetLimit({10, std::numeric_limits<qint64>::max()});
  for (int i = 0; i < 100; ++i) {
    memo.AppendLine(QStringLiteral("line %1").arg(i));
  }
  EXPECT_EQ(memo.DisplayedRows(), 10);
  EXPECT_TRUE(memo.Text().startsWith(QStringLiteral("line 90\r\n")));
  EXPECT_EQ(memo.VisibleRows().last(), QStringLiteral("line 99"));
}

}  // namespace
