// Hex conversions both ways, as the send box and the hex display use them.
#include <gtest/gtest.h>

#include "HexText.h"

namespace {

// Tables and one loop over all byte values pin down the hex conversions. HexTextToBytes is a
// lenient reader that takes digits in pairs and treats other characters as separators, while
// BytesToHexText writes one strict form, upper-case pairs with single spaces. AppendHexText must
// add those same characters behind text that is already there. The round trip needs the reader to
// accept whatever the writer makes.
struct THexCase {
  const char* text;
  QByteArray bytes;
};

class HexTextToBytesTable : public testing::TestWithParam<THexCase> {};

TEST_P(HexTextToBytesTable, ScansDigitsPairsAndSeparators) {
  EXPECT_EQ(HexTextToBytes(GetParam().text).toHex(' '), GetParam().bytes.toHex(' ')) << GetParam().text;
}

// A separator closes a half-filled byte, so " 1 23 456 " gives 01 23 45 06. The x of "0x41" is
// such a separator: the 0 before it becomes a byte 00 of its own.
INSTANTIATE_TEST_SUITE_P(Cases, HexTextToBytesTable,
                         testing::Values(THexCase{"12 34 FF 22 10", QByteArray::fromHex("1234FF2210")},
                                         THexCase{"1234", QByteArray::fromHex("1234")},
                                         THexCase{"123", QByteArray::fromHex("1203")},
                                         THexCase{"1 2 3", QByteArray::fromHex("010203")},
                                         THexCase{"a,b", QByteArray::fromHex("0A0B")},
                                         THexCase{"ff", QByteArray::fromHex("FF")},
                                         THexCase{"0x41", QByteArray::fromHex("0041")},
                                         THexCase{"0X1F", QByteArray::fromHex("001F")},
                                         THexCase{" 1 23 456 ", QByteArray::fromHex("01234506")},
                                         THexCase{"12 ", QByteArray::fromHex("12")},
                                         THexCase{"1G2", QByteArray::fromHex("0102")},
                                         THexCase{"01\r\n02\tzz0A", QByteArray::fromHex("01020A")},
                                         THexCase{"F", QByteArray::fromHex("0F")}, THexCase{"", QByteArray()},
                                         THexCase{"xyz", QByteArray()}));

TEST(BytesToHexText, PairsJoinedBySingleSpaces) {
  const struct {
    QByteArray bytes;
    const char* text;
  } cases[] = {
      {QByteArray::fromHex("1234FF"), "12 34 FF"},
      {QByteArray::fromHex("0A"), "0A"},
      {QByteArray(), ""},
      {QByteArray(1, '\0'), "00"},
      {QByteArray::fromHex("00204180"), "00 20 41 80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BytesToHexText(c.bytes), QByteArray(c.text));
    // The string starts with "x" so that a function that overwrote its target would fail here.
    QString appended = QStringLiteral("x");
    AppendHexText(appended, c.bytes);
    EXPECT_EQ(appended, QStringLiteral("x") + QLatin1String(c.text));
  }
}

TEST(HexText, EveryByteSurvivesTheRoundTrip) {
  QByteArray all;
  // The counter is an int because a char cannot hold 256, and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    all.append(static_cast<char>(b));
  }
  EXPECT_EQ(HexTextToBytes(BytesToHexText(all)), all);
}

}  // namespace
