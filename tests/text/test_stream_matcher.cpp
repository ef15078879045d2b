// Finding patterns in the received stream as it arrives: text, hex and regular expressions, cut across
// blocks in every place, the line-start rule of prompts, and the bounded window.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "StreamMatcher.h"

namespace {

// Feeds the blocks and lists every match's text.
QStringList MatchesOf(TStreamMatcher& matcher, const std::vector<QByteArray>& blocks) {
  // The matcher keeps its state from block to block and after this returns. A second call with the
  // same matcher goes on with the same stream.
  QStringList found;
  for (const QByteArray& block : blocks) {
    for (const TStreamMatch& m : matcher.Feed(block)) {
      found.append(m.text);
    }
  }
  return found;
}

// The stream cut before byte `at`, and again before byte `at2` when it is larger.
std::vector<QByteArray> CutAt(const QByteArray& stream, qsizetype at, qsizetype at2 = -1) {
  // Equal places give two blocks. A cut at 0 or at the end makes one of them empty, so empty
  // blocks are fed as well.
  if (at2 <= at) {
    return {stream.left(at), stream.mid(at)};
  }
  return {stream.left(at), stream.mid(at, at2 - at), stream.mid(at2)};
}

std::vector<QByteArray> ByteByByte(const QByteArray& stream) {
  std::vector<QByteArray> blocks;
  for (const char c : stream) {
    // The length of one is given, so a zero byte also becomes a block of one byte.
    blocks.push_back(QByteArray(1, c));
  }
  return blocks;
}

TEST(StreamMatcher, EveryKindFindsItsMatchWhereverTheBlocksAreCut) {
  const QByteArray gbkError = QByteArray::fromHex("b4edcef3");  // 错误 in GBK
  // The five a's of "xaaaaay" hold two matches, since a matched character is not used again and
  // the fifth stays alone. In "==> " the prompt's text is present but follows a '=', so it does
  // not count, while a bare CR does start a new line. Text patterns are compared in the stream's
  // encoding: 错误 is found in its GBK bytes under GB18030 and not under UTF-8.
  const struct {
    const char* what;
    TPattern pattern;
    TEncoding encoding;
    QByteArray stream;
    QStringList matches;
  } cases[] = {
      {"text",
       {TPatternKind::Text, QStringLiteral("Hit any key to stop autoboot")},
       TEncoding::Utf8,
       "U-Boot\r\nHit any key to stop autoboot:  2 ",
       {QStringLiteral("Hit any key to stop autoboot")}},
      {"text twice, never overlapping",
       {TPatternKind::Text, QStringLiteral("aa")},
       TEncoding::Utf8,
       "xaaaaay",
       {QStringLiteral("aa"), QStringLiteral("aa")}},
      {"text absent",
       {TPatternKind::Text, QStringLiteral("login:")},
       TEncoding::Utf8,
       "logi n:\r\nlogin",
       {}},
      {"hex",
       {TPatternKind::Hex, QStringLiteral("0d 0A")},
       TEncoding::Utf8,
       "ab\r\ncd\r\n",
       {QStringLiteral("0D 0A"), QStringLiteral("0D 0A")}},
      {"hex with zero bytes",
       {TPatternKind::Hex, QStringLiteral("00 FF 00")},
       TEncoding::Latin1,
       QByteArray("\x01\x00\xff\x00\x02", 5),
       {QStringLiteral("00 FF 00")}},
      {"text in GB18030 matches the GBK bytes",
       {TPatternKind::Text, QStringLiteral("错误")},
       TEncoding::Gb18030,
       "abc" + gbkError + "d",
       {QStringLiteral("错误")}},
      {"text in UTF-8 does not match GBK bytes",
       {TPatternKind::Text, QStringLiteral("错误")},
       TEncoding::Utf8,
       "abc" + gbkError + "d",
       {}},
      {"prompt at a line's start",
       {TPatternKind::Text, QStringLiteral("=> "), true},
       TEncoding::Utf8,
       "crc32 ... ==> 1234abcd\r\n=> ",
       {QStringLiteral("=> ")}},
      {"prompt at the stream's start",
       {TPatternKind::Text, QStringLiteral("=> "), true},
       TEncoding::Utf8,
       "=> ",
       {QStringLiteral("=> ")}},
      {"prompt after a bare CR",
       {TPatternKind::Text, QStringLiteral("# "), true},
       TEncoding::Utf8,
       "a # b\r# ",
       {QStringLiteral("# ")}},
      {"regex with groups",
       {TPatternKind::Regex, QStringLiteral("temp=(\\d+)C")},
       TEncoding::Utf8,
       "x temp=23C y temp=7C",
       {QStringLiteral("temp=23C"), QStringLiteral("temp=7C")}},
      {"regex ^ only after a break",
       {TPatternKind::Regex, QStringLiteral("^=> ")},
       TEncoding::Utf8,
       "==> \r\n=> ",
       {QStringLiteral("=> ")}},
      {"regex over UTF-8 cut inside a character",
       {TPatternKind::Regex, QStringLiteral("温度\\d")},
       TEncoding::Utf8,
       "温度1",
       {QStringLiteral("温度1")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TStreamMatcher whole(c.pattern, c.encoding);
      // A pattern that is not valid finds nothing, so without this check the rows that expect no
      // match would pass for the wrong reason.
      ASSERT_TRUE(whole.IsValid()) << whole.Error().toStdString();
      EXPECT_EQ(MatchesOf(whole, {c.stream}), c.matches);
    }
    {
      // A new matcher for every way of cutting, because the last one still holds the end of the
      // stream it was fed.
      TStreamMatcher bytes(c.pattern, c.encoding);
      EXPECT_EQ(MatchesOf(bytes, ByteByByte(c.stream)), c.matches);
    }
    // Cut in two and in three blocks at every place.
    for (qsizetype at = 0; at <= c.stream.size(); ++at) {
      // Starting at2 at `at` covers both kinds of cut: equal places give two blocks, larger ones
      // give three. The 3 bytes of "=> " make 10 pairs, from 0,0 to 3,3.
      for (qsizetype at2 = at; at2 <= c.stream.size(); ++at2) {
        SCOPED_TRACE(std::to_string(at) + "," + std::to_string(at2));
        TStreamMatcher cut(c.pattern, c.encoding);
        // Stops at the first cut that fails. The others would often fail alike and bury the
        // message that names the place.
        ASSERT_EQ(MatchesOf(cut, CutAt(c.stream, at, at2)), c.matches);
      }
    }
  }
}

TEST(StreamMatcher, ARegularExpressionGivesItsGroups) {
  TStreamMatcher matcher({TPatternKind::Regex, QStringLiteral("(\\w+)=(\\d+)")}, TEncoding::Utf8);
  // "a=1" matches at once, because one digit satisfies \d+, and its text is used up. The next
  // match has to be built from the following blocks.
  ASSERT_TRUE(matcher.Feed("a=1").empty() == false);
  const auto found = matcher.Feed(" bb=");
  EXPECT_TRUE(found.empty());
  // The name and '=' were kept from the block before, so the groups hold "bb" and "22". Both
  // digits arrive together here; in separate blocks the first one would already complete the
  // match.
  const auto later = matcher.Feed("22;");
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].text, QStringLiteral("bb=22"));
  EXPECT_EQ(later[0].captures, (QStringList{QStringLiteral("bb"), QStringLiteral("22")}));
}

// x* also fits the empty text at every place. Such matches are dropped, so "ab" gives nothing and
// "axxbx" gives its two runs of x.
TEST(StreamMatcher, ARegularExpressionNeverMatchesNothing) {
  TStreamMatcher matcher({TPatternKind::Regex, QStringLiteral("x*")}, TEncoding::Utf8);
  EXPECT_EQ(MatchesOf(matcher, {"axxbx"}), (QStringList{QStringLiteral("xx"), QStringLiteral("x")}));
  EXPECT_EQ(MatchesOf(matcher, {"ab"}), QStringList{});
}

TEST(StreamMatcher, WhatMatchedOnceIsNotFoundAgain) {
  // A regular expression is matched as soon as the text so far matches; what follows starts afresh.
  TStreamMatcher regex({TPatternKind::Regex, QStringLiteral("a+b")}, TEncoding::Utf8);
  EXPECT_EQ(MatchesOf(regex, {"xaab"}), QStringList{QStringLiteral("aab")});
  // The a's went with the match "aab", so a further "b" has nothing in front of it to complete.
  EXPECT_EQ(MatchesOf(regex, {"b", "b"}), QStringList{});
  EXPECT_EQ(MatchesOf(regex, {"ab"}), QStringList{QStringLiteral("ab")});
  TStreamMatcher text({TPatternKind::Text, QStringLiteral("OK")}, TEncoding::Utf8);
  // The first K completes "OK" and uses up the O, so the second K finds no partner.
  EXPECT_EQ(MatchesOf(text, {"O", "K", "K"}), QStringList{QStringLiteral("OK")});
}

TEST(StreamMatcher, ResetForgetsHalfAMatch) {
  for (const TPattern& pattern : {TPattern{TPatternKind::Text, QStringLiteral("Hit any key")},
                                  TPattern{TPatternKind::Regex, QStringLiteral("Hit any key")}}) {
    TStreamMatcher matcher(pattern, TEncoding::Utf8);
    matcher.Feed("Hit any");
    matcher.Reset();
    // Without the reset this block would complete "Hit any key".
    EXPECT_TRUE(matcher.Feed(" key").empty());
    EXPECT_EQ(matcher.Feed("Hit any key").size(), 1u);
  }
  // After a reset the stream starts a line again.
  TStreamMatcher prompt({TPatternKind::Text, QStringLiteral("=> "), true}, TEncoding::Utf8);
  // If this '=' were remembered, the next block would make "==> " and the prompt would not stand
  // at the start of a line.
  EXPECT_TRUE(prompt.Feed("=").empty());
  prompt.Reset();
  EXPECT_EQ(prompt.Feed("=> ").size(), 1u);
}

TEST(StreamMatcher, TheWindowBoundsWhatAMatchCanSpan) {
  const TPattern spanning{TPatternKind::Regex, QStringLiteral("begin.*end")};
  const QByteArray inside = "begin" + QByteArray(50, 'x');
  const QByteArray beyond = "begin" + QByteArray(200, 'x');
  // The third argument is the window. "begin", 50 x's and "end" are 58 characters and fit into
  // 100; with 200 x's they are 208, and "begin" has dropped out before "end" arrives.
  TStreamMatcher near(spanning, TEncoding::Utf8, 100);
  EXPECT_EQ(MatchesOf(near, {inside, "end"}).size(), 1);
  TStreamMatcher far(spanning, TEncoding::Utf8, 100);
  EXPECT_TRUE(MatchesOf(far, {beyond, "end"}).isEmpty());
  // Far more than the window, block after block, still finds what ends within it.
  TStreamMatcher flood({TPatternKind::Regex, QStringLiteral("ERR\\d")}, TEncoding::Utf8, 64);
  int found = 0;
  // In every hundredth round one block ends in "ER" and the next is "R7", which makes "ERR7"
  // across the boundary. That happens in 20 of the 2000 rounds, amid about 76,000 characters
  // passing through a window of 64, so trimming must not cut off the newest text.
  for (int i = 0; i < 2000; ++i) {
    found += static_cast<int>(flood.Feed(QByteArray(37, 'y') + (i % 100 == 0 ? "ER" : "")).size());
    found += static_cast<int>(flood.Feed(i % 100 == 0 ? QByteArray("R7") : QByteArray("z")).size());
  }
  EXPECT_EQ(found, 20);
}

// The place in a regular expression is counted from one: "a(b" ends after three characters without
// its closing bracket, so the message names the fourth.
TEST(StreamMatcher, PatternsThatCannotMatchSayWhy) {
  const struct {
    TPattern pattern;
    const char* says;
  } cases[] = {
      {{TPatternKind::Text, QString()}, "空"},
      {{TPatternKind::Hex, QStringLiteral("zz")}, "十六进制"},
      {{TPatternKind::Regex, QString()}, "空"},
      {{TPatternKind::Regex, QStringLiteral("a(b")}, "第 4 个字符"},
      {{TPatternKind::Text, QString(5000, u'a')}, "太长"},
  };
  for (const auto& c : cases) {
    TStreamMatcher matcher(c.pattern, TEncoding::Utf8);
    EXPECT_FALSE(matcher.IsValid());
    EXPECT_TRUE(matcher.Error().contains(QString::fromUtf8(c.says))) << matcher.Error().toStdString();
    // A matcher that is not valid may still be fed and simply finds nothing.
    EXPECT_TRUE(matcher.Feed("aaaa").empty());
  }
  // A matcher made without a pattern counts as not valid, like one with a bad pattern.
  EXPECT_FALSE(TStreamMatcher().IsValid());
}

TEST(StreamMatcher, KindsByName) {
  for (const TPatternKind kind : AllPatternKinds()) {
    EXPECT_EQ(PatternKindFromName(PatternKindName(kind), TPatternKind::Hex), kind);
  }
  // The second argument is the answer for an unknown name: "glob" is no kind, so Regex comes back.
  EXPECT_EQ(PatternKindFromName(QStringLiteral("glob"), TPatternKind::Regex), TPatternKind::Regex);
}

}  // namespace
