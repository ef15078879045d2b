// The lines the receive area shows: the stamp, receive payloads in text and hex, sent text and its echo.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <vector>

#include "LogStamp.h"
#include "ReceiveLine.h"
#include "SendText.h"
#include "TextCodec.h"

namespace {

// Checks how a line of the receive area is put together: LogStamp gives the stamp, ReceivePayload
// or the typed text gives the body, and ReceiveLine and EchoLine join them with a tag. LogStamp
// takes its time from a clock that can be replaced through LogClock(), which is shared by the
// whole program and must be put back. A codec keeps the bytes of a cut character between calls, so
// the blocks of one stream go through one codec in order. TextToSendBytes covers the way out.
const QDateTime kAugust8 = QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9));

// The stamp opens the bracket 【 and leaves it open, because the tag that follows closes it. The
// separator goes between the parts of the time, while the date keeps its hyphens.
TEST(LogStamp, LocalDateAndTimeWithTheSeparator) {
  EXPECT_EQ(FormatLogStamp(kAugust8, u':'), QStringLiteral("【2018-08-08 14:05:09"));
  EXPECT_EQ(FormatLogStamp(kAugust8, u'.'), QStringLiteral("【2018-08-08 14.05.09"));
  EXPECT_EQ(FormatLogStamp(QDateTime(QDate(2019, 1, 2), QTime(0, 0, 0)), u':'),
            QStringLiteral("【2019-01-02 00:00:00"));
}

TEST(LogStamp, SeparatorComesFromTheLocale) {
  EXPECT_EQ(LocaleTimeSeparator(QLocale(QLocale::Chinese, QLocale::China)), u':');
  EXPECT_EQ(LocaleTimeSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), u':');
  EXPECT_EQ(LocaleTimeSeparator(QLocale(QLocale::Finnish, QLocale::Finland)), u'.');
}

TEST(LogStamp, TakesTheTimeFromTheClock) {
  const auto saved = LogClock();
  LogClock() = [] { return kAugust8; };
  const QString stamp = LogStamp();
  // A clock one second on shows that LogStamp asks again at the second call and does not keep its
  // first answer.
  LogClock() = [] { return kAugust8.addSecs(1); };
  const QString next = LogStamp();
  // The shared clock goes back before the checks, so later tests do not run with a fixed time.
  LogClock() = saved;
  // LogStamp uses the default locale, so the expected separator is taken from it too. A fixed ':'
  // would fail on a machine set to Finnish.
  const QChar separator = LocaleTimeSeparator(QLocale());
  EXPECT_EQ(stamp, FormatLogStamp(kAugust8, separator));
  EXPECT_EQ(next, FormatLogStamp(kAugust8.addSecs(1), separator));
}

// In text mode a block of nothing but bytes such as CR, LF, tab, space or zero shows one "00",
// even when it is five bytes long. One visible character is enough to show the whole block as it
// is, with its spaces and zero bytes.
TEST(ReceivePayload, TextAndHexOfABlock) {
  const struct {
    QByteArray block;
    bool hex;
    QString payload;
  } cases[] = {
      {"AB", false, "AB"},
      {"AB", true, "41 42"},
      {QByteArray(1, '\0'), false, "00"},  // a blank block shows a placeholder in text
      {QByteArray(1, '\0'), true, "00"},   // and its real bytes in hex
      {" ", true, "20"},
      {QByteArray("\r\n\t \x01", 5), false, "00"},
      {"  7 ", false, "  7 "},
      {QByteArray("A\0B", 3), false, QStringLiteral("A\u0000B")},  // a zero byte is a character too
      {QByteArray("\0A", 2), false, QStringLiteral("\u0000A")},
      {QByteArray("\0A", 2), true, "00 41"},
      {"line1\r\nline2", false, "line1\r\nline2"},
      {"\xE4\xB8\xAD", false, QStringLiteral("中")},
  };
  for (const auto& c : cases) {
    // Each row needs its own codec, or bytes held from one row could show up in the next.
    TTextCodec codec(TEncoding::Utf8);
    EXPECT_EQ(ReceivePayload(c.block, c.hex, codec), c.payload)
        << c.block.toHex(' ').constData() << " hex " << c.hex;
  }
}

TEST(ReceiveLine, StampTagAndPayload) {
  TTextCodec codec;
  EXPECT_EQ(ReceiveLine(QStringLiteral("【S"), "AB", false, codec), QStringLiteral("【S 收到】 AB"));
  EXPECT_EQ(ReceiveLine(QStringLiteral("【S"), "AB", true, codec), QStringLiteral("【S 收到】 41 42"));
}

// Blocks of one stream: a character cut by a block boundary is shown whole with the block that completes
// it, while the blank-block rule still looks at each block's own bytes.
TEST(ReceivePayload, StreamOfBlocks) {
  // In the cut GBK case D6 is held back and the first payload is empty, not "00", because D6
  // itself is no blank byte. Then D0 completes 中 and "OK" follows in the same payload. In " \xE4"
  // the held byte likewise keeps the block from being blank, so its space is shown.
  const struct {
    const char* what;
    TEncoding encoding;
    std::vector<QByteArray> blocks;
    QStringList payloads;
  } cases[] = {
      {"cut UTF-8", TEncoding::Utf8, {"A\xE4", "\xB8\xAD"}, {"A", "中"}},
      {"cut GBK", TEncoding::Gb18030, {"\xD6", "\xD0OK"}, {"", "中OK"}},
      {"cut after a zero byte",
       TEncoding::Utf8,
       {QByteArray("x\0\xE4", 3), "\xB8\xAD"},
       {QStringLiteral("x\u0000"), QStringLiteral("中")}},
      {"held part, then a blank block", TEncoding::Utf8, {"A\xE4", "\r\n", "B"}, {"A", "00", "B"}},
      {"blank block with a cut character", TEncoding::Utf8, {" \xE4", "\xB8\xAD"}, {" ", "中"}},
      {"GBK in one block", TEncoding::Gb18030, {"\xD6\xD0"}, {"中"}},
      {"invalid bytes, one mark each",
       TEncoding::Utf8,
       {"a\xFF\x80"
        "b"},
       {"a\uFFFD\uFFFDb"}},
  };
  for (const auto& c : cases) {
    // One codec serves all blocks of a case. Made inside the loop, it would lose the first half of
    // a cut character.
    TTextCodec codec(c.encoding);
    QStringList payloads;
    for (const QByteArray& block : c.blocks) {
      payloads.append(ReceivePayload(block, false, codec));
    }
    EXPECT_EQ(payloads, c.payloads) << c.what;
  }
}

// Unlike a loaded file or a saved log, sent text gains no break at its end: "a\nb\nc" goes out
// with two. A CR LF already there is not doubled.
TEST(SendText, LineBreaksGoOutAsCrLf) {
  const struct {
    QString typed;
    QByteArray bytes;
  } cases[] = {
      {"AT\n", "AT\r\n"}, {"a\nb\nc", "a\r\nb\r\nc"}, {"a\r\nb", "a\r\nb"}, {"", ""}, {"\n\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToSendBytes(c.typed, TTextCodec(TEncoding::Utf8)), c.bytes) << c.typed.toStdString();
  }
  EXPECT_EQ(TextToSendBytes(QStringLiteral("发送"), TTextCodec(TEncoding::Utf8)),
            QByteArray("\xE5\x8F\x91\xE9\x80\x81"));
  EXPECT_EQ(TextToSendBytes(QStringLiteral("发送\n"), TTextCodec(TEncoding::Gb18030)),
            QByteArray("\xB7\xA2\xCB\xCD\r\n"));
}

TEST(EchoLine, StampTagAndTheTypedText) {
  EXPECT_EQ(EchoLine(QStringLiteral("【S"), QStringLiteral("01 02 0A")),
            QStringLiteral("【S 发送】 01 02 0A"));
  // An empty text still gives the tag and the space behind it.
  EXPECT_EQ(EchoLine(QStringLiteral("【S"), QString()), QStringLiteral("【S 发送】 "));
}

}  // namespace
