// The lines the receive area shows: the stamp, receive payloads in text and hex, sent text and its echo.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "LogStamp.h"
#include "ReceiveLine.h"
#include "SendText.h"

namespace {

// Month, day, minute and second are single digits, so a stamp that lost its zero padding would
// show; hour 14 tells a 24-hour clock from a 12-hour one.
const QDateTime kAugust8 = QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9));

// The separator changes only the time, never the dashes of the date. The bracket is left open
// because the tag of a receive or echo line closes it.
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
  // The clock is a replaceable global, so a copy is kept and put back before the checks; otherwise
  // later tests would read the fixed time.
  const auto saved = LogClock();
  LogClock() = [] { return kAugust8; };
  const QString stamp = LogStamp();
  LogClock() = [] { return kAugust8.addSecs(1); };
  const QString next = LogStamp();
  LogClock() = saved;
  // LogStamp takes no separator, so the expected one comes from the default locale and the test
  // holds on machines set differently.
  const QChar separator = LocaleTimeSeparator(QLocale());
  EXPECT_EQ(stamp, FormatLogStamp(kAugust8, separator));
  EXPECT_EQ(next, FormatLogStamp(kAugust8.addSecs(1), separator));
}

// In text, a block of nothing but blanks and control bytes gives "00", while "\0A" gives an empty
// payload: the A makes it not blank, yet the cut at the first zero leaves nothing.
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
      {QByteArray("A\0B", 3), false, "A"},  // text stops at the first zero byte
      {QByteArray("\0A", 2), false, ""},
      {QByteArray("\0A", 2), true, "00 41"},
      {"line1\r\nline2", false, "line1\r\nline2"},
      {"\xE4\xB8\xAD", false, QString::fromLocal8Bit("\xE4\xB8\xAD")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReceivePayload(c.block, c.hex), c.payload)
        << c.block.toHex(' ').constData() << " hex " << c.hex;
  }
}

TEST(ReceiveLine, StampTagAndPayload) {
  EXPECT_EQ(ReceiveLine(QStringLiteral("【S"), "AB", false), QStringLiteral("【S 收到】 AB"));
  EXPECT_EQ(ReceiveLine(QStringLiteral("【S"), "AB", true), QStringLiteral("【S 收到】 41 42"));
}

// A break already typed as CR LF is not doubled: "a\r\nb" stays four bytes, while "\n\n" grows
// from two to four.
TEST(SendText, LineBreaksGoOutAsCrLf) {
  const struct {
    QString typed;
    QByteArray bytes;
  } cases[] = {
      {"AT\n", "AT\r\n"}, {"a\nb\nc", "a\r\nb\r\nc"}, {"a\r\nb", "a\r\nb"}, {"", ""}, {"\n\n", "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToSendBytes(c.typed), c.bytes) << c.typed.toStdString();
  }
  // The expected bytes use the local encoding too, so no particular one is assumed.
  EXPECT_EQ(TextToSendBytes(QStringLiteral("发送")), QStringLiteral("发送").toLocal8Bit());
}

TEST(EchoLine, StampTagAndTheTypedText) {
  EXPECT_EQ(EchoLine(QStringLiteral("【S"), QStringLiteral("01 02 0A")),
            QStringLiteral("【S 发送】 01 02 0A"));
  // Empty text still leaves the tag and its trailing space.
  EXPECT_EQ(EchoLine(QStringLiteral("【S"), QString()), QStringLiteral("【S 发送】 "));
}

}  // namespace
