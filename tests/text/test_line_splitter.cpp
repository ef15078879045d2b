// Received text cut into lines for stamps by line: a line in several blocks is one line, an unfinished
// line is gone on with, CR LF split between blocks ends one line, backspaces reach only an unfinished line.
#include <gtest/gtest.h>

#include <QStringList>

#include "EscapeReader.h"
#include "LineSplitter.h"
#include "LogStamp.h"

namespace {

// Each piece as "+" (goes on) or "|" (begins), its text, "$" when it ends the line, and "<n" erasing n.
QString Describe(const std::vector<TLinePiece>& pieces) {
  QStringList out;
  for (const TLinePiece& p : pieces) {
    QString s = p.continues ? QStringLiteral("+") : QStringLiteral("|");
    if (p.erase > 0) {
      s += QStringLiteral("<%1").arg(p.erase);
    }
    s += p.shown;
    if (p.ends) {
      s += u'$';
    }
    out.append(s);
  }
  return out.join(u' ');
}

TEST(LineSplitter, BlocksBecomeLines) {
  const struct {
    QStringList blocks;
    QStringList pieces;  // per block
  } cases[] = {
      {{"one\r\ntwo\r\n"}, {"|one$ |two$"}},
      {{"hal", "f line\r\n"}, {"|hal", "+f line$"}},
      {{"a\r", "\nb\n"}, {"|a$", "|b$"}},                   // the LF of a CR LF in the next block
      {{"a\rb\nc"}, {"|a$ |b$ |c"}},                        // CR alone and LF alone end lines too
      {{"\r\n\r\n"}, {"|$ |$"}},                            // empty lines are lines
      {{"k", "e", "y", "s\n"}, {"|k", "+e", "+y", "+s$"}},  // typed a key at a time
      {{"=> "}, {"|=> "}},
      {{"autoboot:  2", "\b\b\b 1"}, {"|autoboot:  2", "+<3 1"}},
      {{"line\n", "\b\bx"}, {"|line$", "|x"}},  // no line to take back from
      {{"ab", "\b"}, {"|ab", "+<1"}},
      {{""}, {""}},
  };
  for (const auto& c : cases) {
    TLineSplitter splitter;
    TEscapeReader reader;
    QStringList got;
    for (const QString& block : c.blocks) {
      got.append(Describe(splitter.Split(reader.Read(block), block)));
    }
    EXPECT_EQ(got, c.pieces) << c.blocks.join(u'|').toStdString();
  }
}

TEST(LineSplitter, PiecesKeepTheirStylesAndReceivedText) {
  TLineSplitter splitter;
  TEscapeReader reader;
  const QString block = QStringLiteral("\x1b[31mred\r\n\x1b[0mplain\x1b[K\r\n\x1b[32mgr");
  const std::vector<TLinePiece> pieces = splitter.Split(reader.Read(block), block);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].received, QStringLiteral("\x1b[31mred"));
  EXPECT_EQ(pieces[0].runs.size(), 1u);
  EXPECT_EQ(pieces[1].shown, QStringLiteral("plain"));
  EXPECT_EQ(pieces[1].received, QStringLiteral("\x1b[0mplain\x1b[K"));
  EXPECT_TRUE(pieces[1].runs.empty());
  EXPECT_EQ(pieces[2].shown, QStringLiteral("gr"));
  ASSERT_EQ(pieces[2].runs.size(), 1u);
  EXPECT_EQ(pieces[2].runs[0].from, 0u);
  EXPECT_FALSE(pieces[2].ends);
  EXPECT_TRUE(splitter.Open());
  splitter.Reset();
  EXPECT_FALSE(splitter.Open());
}

TEST(LogStamp, ToTheMillisecond) {
  const QDateTime time(QDate(2018, 8, 8), QTime(14, 5, 9, 7));
  EXPECT_EQ(FormatLogStamp(time, u':', true), QStringLiteral("【2018-08-08 14:05:09.007"));
  EXPECT_EQ(FormatLogStamp(time.addMSecs(993), u':', true), QStringLiteral("【2018-08-08 14:05:10.000"));
  EXPECT_EQ(FormatLogStamp(time.addMSecs(120), u'.', true), QStringLiteral("【2018-08-08 14.05.09.127"));
  const auto saved = LogClock();
  LogClock() = [&] { return time; };
  LogStampMillis() = true;
  const QString millis = LogStamp();
  LogStampMillis() = false;
  const QString seconds = LogStamp();
  LogClock() = saved;
  EXPECT_TRUE(millis.endsWith(QStringLiteral(".007")));
  EXPECT_EQ(seconds.size(), millis.size() - 4);
}

// The program's own clock gives milliseconds when asked, within the second it caches.
TEST(LogStamp, TheClockGivesMilliseconds) {
  LogStampMillis() = true;
  const qint64 before = QDateTime::currentMSecsSinceEpoch();
  const QDateTime now = LogClock()();
  const qint64 after = QDateTime::currentMSecsSinceEpoch();
  LogStampMillis() = false;
  EXPECT_GE(now.toMSecsSinceEpoch(), before);
  EXPECT_LE(now.toMSecsSinceEpoch(), after);
}

}  // namespace
