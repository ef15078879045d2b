// The receive area's UTF-8 reading: whole characters as they are, one mark for every other byte, exactly
// as Qt's own decoder reads them.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringDecoder>

#include "Utf8Decode.h"

namespace {

QString QtReading(QByteArrayView bytes) {
  return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless).decode(bytes);
}

TEST(Utf8Decode, ReadsCharactersAndMarksEveryOtherByte) {
  const QString mark(QChar::ReplacementCharacter);
  const struct {
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"", ""},
      {"plain ASCII, longer than eight bytes", "plain ASCII, longer than eight bytes"},
      {"\xc3\xa9", QStringLiteral("é")},
      {"\xe4\xb8\xad\xe6\x96\x87", QStringLiteral("中文")},
      {"\xf0\x9f\x98\x80", QString::fromUcs4(U"\U0001F600", 1)},
      {"\xf4\x8f\xbf\xbf", QString::fromUcs4(U"\U0010FFFF", 1)},
      {"\xe4\xb8", mark + mark},                        // cut off at the end
      {"\xe4\xb8\x41", mark + mark + "A"},              // cut off by a letter
      {"\xc0\xaf", mark + mark},                        // overlong
      {"\xe0\x80\x80", mark + mark + mark},             // overlong
      {"\xed\xa0\x80", mark + mark + mark},             // a surrogate
      {"\xf4\x90\x80\x80", mark + mark + mark + mark},  // above U+10FFFF
      {"\xf5\xff\x80", mark + mark + mark},
      {"abcdefg\xe4\xb8\xad", QStringLiteral("abcdefg中")},  // a character after a run of ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.text) << c.bytes.toHex(' ').toStdString();
  }
}

// Random bytes of several mixes (any byte, mostly lead and trail bytes, valid text with damage) read the
// same as Qt reads them.
TEST(Utf8Decode, ReadsAnyBytesAsQtDoes) {
  QRandomGenerator random(20261215);
  const QByteArray valid = QStringLiteral("温度 t=23.5°C, 湿度 41% 😀 Ωμέγα\r\n").toUtf8();
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes(static_cast<int>(random.bounded(64)), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      switch (round % 3) {
        case 0:
          bytes[i] = static_cast<char>(random.bounded(256));
          break;
        case 1:
          bytes[i] = static_cast<char>(0x80 + random.bounded(0x80));
          break;
        default:
          bytes[i] =
              random.bounded(8) == 0 ? static_cast<char>(random.bounded(256)) : valid[i % valid.size()];
          break;
      }
    }
    ASSERT_EQ(DecodeUtf8(bytes), QtReading(bytes)) << bytes.toHex(' ').toStdString();
  }
}

}  // namespace
