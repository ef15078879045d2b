// Checksums, line endings and the bytes and echo one send is made of.
#include <gtest/gtest.h>

#include "Checksum.h"
#include "LineEnding.h"
#include "SendForm.h"

namespace {

TEST(Checksum, PublishedCheckValuesOf123456789) {
  const struct {
    TChecksum kind;
    quint32 value;
    const char* bytes;
  } cases[] = {
      {TChecksum::None, 0, ""},
      {TChecksum::Sum8, 0xDD, "DD"},
      {TChecksum::Xor8, 0x31, "31"},
      {TChecksum::Crc8, 0xF4, "F4"},
      {TChecksum::Crc16Modbus, 0x4B37, "374B"},  // low byte first
      {TChecksum::Crc16Xmodem, 0x31C3, "31C3"},
      {TChecksum::Crc32, 0xCBF43926, "CBF43926"},
  };
  const QByteArray check("123456789");
  for (const auto& c : cases) {
    SCOPED_TRACE(ChecksumName(c.kind).toStdString());
    EXPECT_EQ(ChecksumValue(c.kind, check), c.value);
    EXPECT_EQ(ChecksumBytes(c.kind, check).toHex().toUpper(), QByteArray(c.bytes));
    EXPECT_EQ(ChecksumFromName(ChecksumName(c.kind), TChecksum::Crc32), c.kind);
  }
  EXPECT_EQ(ChecksumFromName(QStringLiteral("CRC-64"), TChecksum::Sum8), TChecksum::Sum8);
}

TEST(Checksum, ModbusRequestAndFramesThatEndWithTheirChecksum) {
  const QByteArray request = QByteArray::fromHex("010300000001");
  EXPECT_EQ(ChecksumBytes(TChecksum::Crc16Modbus, request).toHex(), QByteArray("840a"));
  const QByteArray frame = request + QByteArray::fromHex("840A");
  EXPECT_TRUE(EndsWithChecksum(TChecksum::Crc16Modbus, frame));
  EXPECT_FALSE(EndsWithChecksum(TChecksum::Crc16Modbus, request + QByteArray::fromHex("0A84")));
  EXPECT_FALSE(EndsWithChecksum(TChecksum::Crc16Xmodem, frame));
  for (const TChecksum kind : AllChecksums()) {
    SCOPED_TRACE(ChecksumName(kind).toStdString());
    const QByteArray sum = ChecksumBytes(kind, QByteArray("123456789"));
    EXPECT_EQ(EndsWithChecksum(kind, QByteArray("123456789") + sum), kind != TChecksum::None);
    // A frame of nothing but a checksum has no body to check.
    EXPECT_FALSE(EndsWithChecksum(kind, sum));
    EXPECT_FALSE(EndsWithChecksum(kind, QByteArray()));
  }
}

TEST(LineEnding, BreaksBecomeTheEndingAndOneCanFollowTheLastLine) {
  const struct {
    const char* text;
    TLineEnding ending;
    bool atEnd;
    const char* out;
  } cases[] = {
      {"a\nb", TLineEnding::CrLf, false, "a\r\nb"}, {"a\r\nb\n", TLineEnding::CrLf, false, "a\r\nb\r\n"},
      {"a\nb", TLineEnding::Lf, false, "a\nb"},     {"a\r\nb", TLineEnding::Lf, false, "a\nb"},
      {"a\nb", TLineEnding::Cr, false, "a\rb"},     {"a\nb\n", TLineEnding::None, false, "ab"},
      {"a\rb", TLineEnding::Lf, false, "a\rb"},  // a lone CR is a character of the text
      {"AT", TLineEnding::Cr, true, "AT\r"},        {"AT", TLineEnding::CrLf, true, "AT\r\n"},
      {"AT\n", TLineEnding::Cr, true, "AT\r"},  // already ends with a break: no second one
      {"AT", TLineEnding::None, true, "AT"},        {"", TLineEnding::CrLf, true, ""},
      {"\n", TLineEnding::Lf, true, "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithLineEnding(QString::fromLatin1(c.text), c.ending, c.atEnd), QString::fromLatin1(c.out))
        << c.text << " " << LineEndingName(c.ending).toStdString() << " " << c.atEnd;
  }
  for (const TLineEnding e : AllLineEndings()) {
    EXPECT_EQ(LineEndingFromName(LineEndingName(e), TLineEnding::None), e);
  }
}

TEST(SendForm, PayloadThenChecksumThenLineEndingAndHexNeverGetsAnEnding) {
  const TSendOptions plain;
  const TSendOptions cr{TLineEnding::Cr, true, TChecksum::None};
  const TSendOptions modbus{TLineEnding::CrLf, false, TChecksum::Crc16Modbus};
  const TSendOptions modbusCr{TLineEnding::Cr, true, TChecksum::Crc16Modbus};
  const TSendOptions sumLf{TLineEnding::Lf, true, TChecksum::Sum8};
  const TSendOptions sumCrLf{TLineEnding::CrLf, false, TChecksum::Sum8};
  const struct {
    const char* typed;
    bool hex;
    TSendOptions options;
    QByteArray bytes;
    const char* echo;
  } cases[] = {
      // Without choices a send is what it always was: breaks as CR LF, the typed text echoed.
      {"AT\n", false, plain, "AT\r\n", "AT\r\n"},
      {"01 02 0A", true, plain, QByteArray::fromHex("01020A"), "01 02 0A"},
      {"01\n02", true, plain, QByteArray::fromHex("0102"), "01\r\n02"},
      {"", false, plain, "", ""},
      {"zz", true, modbus, "", "zz"},  // nothing to send gets no checksum either
      {"AT", false, cr, "AT\r", "AT\r"},
      // A hex text spells every byte it sends: never a line ending.
      {"01 02", true, cr, QByteArray::fromHex("0102"), "01 02"},
      {"01 03 00 00 00 01", true, modbus, QByteArray::fromHex("010300000001840A"), "01 03 00 00 00 01 84 0A"},
      {"01 03 00 00 00 02", true, modbusCr, QByteArray::fromHex("010300000002C40B"),
       "01 03 00 00 00 02 C4 0B"},
      {"41\n", true, sumLf, QByteArray::fromHex("4141"), "41\r\n 41"},
      {"123456789", false, modbus, "123456789" + QByteArray::fromHex("374B"), "123456789[37 4B]"},
      // Text: the checksum covers the payload and goes before the line ending that closes it.
      {"A", false, sumLf, "A\x41\n", "A[41]\n"},
      {"a\nb", false, sumLf, "a\nb\xCD\n", "a\nb[CD]\n"},
      {"AT\n", false, sumCrLf, "AT\x95\r\n", "AT[95]\r\n"},  // a typed last break closes it too
      {"AT", false, sumCrLf, "AT\x95", "AT[95]"},
      {"\n", false, sumLf, "\n", "\n"},  // no payload, no checksum
  };
  for (const auto& c : cases) {
    const TSendForm form = FormSend(QString::fromLatin1(c.typed), c.hex, c.options);
    EXPECT_EQ(form.bytes.toHex(' '), c.bytes.toHex(' ')) << c.typed;
    EXPECT_EQ(form.echo, QString::fromLatin1(c.echo)) << c.typed;
  }
}

}  // namespace
