// The pure rules behind the send file and the saved receive log: line splitting, the log's bytes and
// its name.
#include <gtest/gtest.h>

#include <QDateTime>

#include "SaveFileName.h"
#include "TextCodec.h"
#include "TextLines.h"

namespace {

// Tables of inputs and exact results drive the functions that load a send file and save the
// receive log. SendFileText turns a file's bytes into the text of the send box, and SavedLogBytes
// turns the text of the receive area into bytes; both take a codec that sets the encoding.
// SaveFolder gives a folder that ends in a separator, and SaveFileName puts its name straight
// after such a folder. The cases share no state, since a new codec is made for every conversion.
struct LoadCase {
  const char* what;
  QByteArray file;
  QString box;
};

// CR, LF and CR LF in that order each end one line. In "a\n\rb\n" the LF ends "a" and the CR then
// ends an empty line, so the box gets one break more.
TEST(SendFileText, LineRules) {
  // The rows with a zero byte state their length, 8 and 4. Without it QByteArray would stop at the
  // zero, and the bytes behind it would not reach the function.
  const LoadCase cases[] = {
      {"CR ends a line", QByteArray("a\rb\r"), QStringLiteral("a\r\nb\r\n")},
      {"LF ends a line", QByteArray("a\nb\n"), QStringLiteral("a\r\nb\r\n")},
      {"CR LF ends one line", QByteArray("a\r\nb\r\n"), QStringLiteral("a\r\nb\r\n")},
      {"LF CR ends two", QByteArray("a\n\rb\n"), QStringLiteral("a\r\n\r\nb\r\n")},
      {"last line gains a break", QByteArray("a\nb"), QStringLiteral("a\r\nb\r\n")},
      {"empty lines kept", QByteArray("\n\n"), QStringLiteral("\r\n\r\n")},
      {"zero byte drops the rest", QByteArray("ab\0cd\nef", 8), QStringLiteral("ab\r\n")},
      {"zero byte first", QByteArray("\0ab\n", 4), QString()},
      {"empty file", QByteArray(), QString()},
      {"8-bit text", QByteArray("串口 é\r\n"), QStringLiteral("串口 é\r\n")},
  };
  for (const LoadCase& c : cases) {
    EXPECT_EQ(SendFileText(c.file, TTextCodec(TEncoding::Utf8)), c.box) << c.what;
  }
}

TEST(SendFileText, ReadInTheChosenEncoding) {
  // The same bytes D6 D0 are one character in GB18030, two letters in Latin-1, and two replacement
  // marks in UTF-8, one for each bad byte.
  const struct {
    TEncoding encoding;
    QByteArray file;
    QString box;
  } cases[] = {
      {TEncoding::Gb18030, "\xD6\xD0\xCE\xC4\n", "中文\r\n"},
      {TEncoding::Big5, "\xA4\xA4\xA4\xE5\n", "中文\r\n"},
      {TEncoding::Latin1, "\xD6\xD0\n", "ÖÐ\r\n"},
      {TEncoding::Auto, "\xE4\xB8\xAD\n", "中\r\n"},        // valid UTF-8
      {TEncoding::Auto, "\xD6\xD0\xCE\xC4\n", "中文\r\n"},  // not UTF-8: GB18030
      {TEncoding::Utf8, "\xD6\xD0\n", "\uFFFD\uFFFD\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SendFileText(c.file, TTextCodec(c.encoding)), c.box)
        << TTextCodec::Key(c.encoding).toStdString();
  }
}

struct SaveCase {
  const char* what;
  QString area;
  QByteArray file;
};

// A lone LF or CR inside a payload becomes CR LF, a pair stays one break, and a missing last break
// is added. An empty area stays empty and does not gain a break.
TEST(SavedLogBytes, EveryLineEndsInCrLf) {
  const SaveCase cases[] = {
      {"lines as appended",
       QStringLiteral("【2018-08-08 14:05:09 收到】 AB\r\n【2018-08-08 14:05:10 发送】 AT\r\n"),
       QByteArray("【2018-08-08 14:05:09 收到】 AB\r\n【2018-08-08 14:05:10 发送】 AT\r\n")},
      {"breaks inside a payload", QStringLiteral("x 收到】 A\nB\rC\r\n"),
       QByteArray("x 收到】 A\r\nB\r\nC\r\n")},
      {"echo with its own break", QStringLiteral("e 发送】 AT\r\n\r\n"), QByteArray("e 发送】 AT\r\n\r\n")},
      {"no final break", QStringLiteral("a"), QByteArray("a\r\n")},
      {"empty area", QString(), QByteArray()},
  };
  for (const SaveCase& c : cases) {
    EXPECT_EQ(SavedLogBytes(c.area, TTextCodec(TEncoding::Utf8)), c.file) << c.what;
  }
}

TEST(SavedLogBytes, WrittenInTheChosenEncoding) {
  const QString area = QStringLiteral("中文\n");
  EXPECT_EQ(SavedLogBytes(area, TTextCodec(TEncoding::Gb18030)), QByteArray("\xD6\xD0\xCE\xC4\r\n"));
  EXPECT_EQ(SavedLogBytes(area, TTextCodec(TEncoding::Big5)), QByteArray("\xA4\xA4\xA4\xE5\r\n"));
  // Auto writes UTF-8, three bytes for each of the two characters, although on reading it can also
  // settle on GB18030.
  EXPECT_EQ(SavedLogBytes(area, TTextCodec(TEncoding::Auto)), QByteArray("\xE4\xB8\xAD\xE6\x96\x87\r\n"));
  // A character the encoding cannot hold is written as "?".
  EXPECT_EQ(SavedLogBytes(area, TTextCodec(TEncoding::Latin1)), QByteArray("??\r\n"));
}

struct NameCase {
  QTime time;
  const char* name;
};

// The name holds year, month, day, hour, seconds and then minutes: 14:05:09 on the 8th becomes
// 180808 14 09 05. Code that reads a time back from a name has to keep to this order.
TEST(SaveFileName, SecondsComeBeforeMinutes) {
  const NameCase cases[] = {
      {QTime(14, 5, 9), "/logs/Rec180808140905.txt"},  {QTime(14, 5, 59), "/logs/Rec180808145905.txt"},
      {QTime(14, 6, 0), "/logs/Rec180808140006.txt"},  {QTime(0, 0, 0), "/logs/Rec180808000000.txt"},
      {QTime(23, 59, 1), "/logs/Rec180808230159.txt"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(SaveFileName(QStringLiteral("/logs/"), QDateTime(QDate(2018, 8, 8), c.time)),
              QString::fromLatin1(c.name));
  }
}

// A separator is added when the chosen folder lacks one. The root "/" already ends in one and must
// not become "//".
TEST(SaveFolder, EndsInOneSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/logs", "/tmp/logs/"},
      {"/", "/"},
      {"/home/user/串口", "/home/user/串口/"},
  };
  for (const auto& [chosen, folder] : cases) {
    EXPECT_EQ(SaveFolder(QString::fromUtf8(chosen)), QString::fromUtf8(folder));
  }
  // The path in front depends on the machine and the user, so the check covers the tail alone.
  EXPECT_TRUE(DefaultSaveFolder().endsWith(QStringLiteral("/COMRec/")));
}

}  // namespace
