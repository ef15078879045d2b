// The block on the line, its checks, YMODEM's header block, and the names received files get.
#include "TransferFiles.h"
#include "XmodemBlock.h"

#include <gtest/gtest.h>

namespace {

// Text with NUL bytes inside needs the explicit size, because without it the array ends at the
// first NUL.
QByteArray Bytes(const char* text, qsizetype size = -1) {
  return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

// Together the rows pin down the CRC variant: polynomial 0x1021, high bit first, starting from 0.
// A nonzero start would show in the empty row and in the 128 zero bytes. The sum keeps the low 8
// bits, so 0xFF + 0x01 = 0x100 gives 0x00.
TEST(BlockCheck, KnownValues) {
  struct {
    QByteArray data;
    quint16 crc;
    quint8 sum;
  } const cases[] = {
      {Bytes("123456789"), 0x31C3, 0xDD},  // the catalogue's check value
      {Bytes(""), 0x0000, 0x00},
      {Bytes("A"), 0x58E5, 0x41},
      {Bytes("\xff\x01", 2), 0x13DE, 0x00},  // the sum wraps
      {QByteArray(128, '\0'), 0x0000, 0x00},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlockCrc(c.data), c.crc) << c.data.toHex().constData();
    EXPECT_EQ(BlockSum(c.data), c.sum) << c.data.toHex().constData();
  }
}

// The length is 3 bytes of header, number and complement, then the block size, then 2 bytes of CRC
// or 1 of sum: 3 + 128 + 2 = 133, 3 + 128 + 1 = 132, 3 + 1024 + 2 = 1029. It follows the block
// size and not the data size, so even empty data fills a block.
TEST(Block, EncodesHeaderNumberPaddingAndCheck) {
  struct {
    quint8 number;
    qsizetype dataSize;
    int blockSize;
    bool crc;
    char header;
    qsizetype length;
  } const cases[] = {
      {1, 128, 128, true, xm::Soh, 133},   {1, 128, 128, false, xm::Soh, 132},
      {2, 5, 128, true, xm::Soh, 133},     {255, 1024, 1024, true, xm::Stx, 1029},
      {0, 300, 1024, true, xm::Stx, 1029}, {7, 0, 128, false, xm::Soh, 132},
  };
  for (const auto& c : cases) {
    const QByteArray data(c.dataSize, 'd');
    const QByteArray block = EncodeBlock(c.number, data, c.blockSize, c.crc);
    ASSERT_EQ(block.size(), c.length);
    EXPECT_EQ(block[0], c.header);
    EXPECT_EQ(static_cast<quint8>(block[1]), c.number);
    // Number and complement add up to 255, so 1 travels with 254 and 255 with 0; damage to one of
    // the two breaks the pair.
    EXPECT_EQ(static_cast<quint8>(block[2]), 255 - c.number);
    const QByteArray payload = block.mid(3, c.blockSize);
    EXPECT_EQ(payload.left(c.dataSize), data);
    EXPECT_EQ(payload.mid(c.dataSize), QByteArray(c.blockSize - c.dataSize, xm::Sub)) << "padding";
    if (c.crc) {
      // The check is taken over the padded payload, so the padding is covered as well as the data.
      // The three leading bytes are not part of it.
      const quint16 crc = BlockCrc(payload);
      EXPECT_EQ(static_cast<quint8>(block[c.length - 2]), crc >> 8) << "high byte first";
      EXPECT_EQ(static_cast<quint8>(block[c.length - 1]), crc & 0xFF);
    } else {
      EXPECT_EQ(static_cast<quint8>(block[c.length - 1]), BlockSum(payload));
    }
  }
}

// The expected bytes are written out by hand here, while the test above takes its expected sum
// from BlockSum and would not notice an error shared with the encoder.
TEST(Block, LiteralSumBlock) {
  // 0x01 then 127 bytes of 0x1A: 1 + 127 * 26 = 0xCE7, sum 0xE7.
  const QByteArray block = EncodeBlock(1, Bytes("\x01"), 128, false);
  EXPECT_EQ(block.left(4), Bytes("\x01\x01\xfe\x01", 4));
  EXPECT_EQ(static_cast<quint8>(block.back()), 0xE7);
}

TEST(Block, DecodeRefusesEveryDamage) {
  // 8 characters times 128 is 1024 bytes, enough for the larger block. For the 128-byte block the
  // encoder gets more than fits, and the first 128 bytes are expected back.
  const QByteArray data = QByteArray("firmware").repeated(128);
  for (const bool crc : {true, false}) {
    for (const int size : {128, 1024}) {
      const QByteArray good = EncodeBlock(9, data, size, crc);
      // The whole block has to decode first, or the refusals below would prove nothing.
      ASSERT_EQ(DecodeBlock(good, crc), data.left(size));
      // Works on a copy, so each case differs from the good block in exactly one bit.
      const auto flipped = [&](qsizetype at, int bit) {
        QByteArray b = good;
        b[at] = static_cast<char>(b[at] ^ (1 << bit));
        return b;
      };
      EXPECT_FALSE(DecodeBlock(flipped(1, 0), crc)) << "number";
      EXPECT_FALSE(DecodeBlock(flipped(2, 7), crc)) << "complement";
      // The 3 skips the leading bytes, which puts the flip in the middle of the data: index 67 for
      // 128 bytes, 515 for 1024.
      EXPECT_FALSE(DecodeBlock(flipped(3 + size / 2, 3), crc)) << "data";
      EXPECT_FALSE(DecodeBlock(flipped(good.size() - 1, 0), crc)) << "check";
      EXPECT_FALSE(DecodeBlock(good.chopped(1), crc)) << "short";
      // The two kinds of check also differ in length: a 128-byte block is 133 bytes with CRC and
      // 132 with the sum.
      EXPECT_FALSE(DecodeBlock(good, !crc)) << "other check";
      EXPECT_FALSE(DecodeBlock(QByteArray(1, 'x') + good.mid(1), crc)) << "header";
    }
  }
}

// The name ends with a NUL; after it come the size in decimal and the time and mode in octal,
// separated by spaces. A size of -1 leaves all of these out, and a zero time and mode are left out
// after the size. The 200-character name needs 202 bytes with its size, more than 128, so the
// header grows to 1024.
TEST(YmodemHeader, Encodes) {
  struct {
    TFileInfo info;
    QByteArray text;
    qsizetype size;
  } const cases[] = {
      {{"fw.bin", 1048576, 01234567012, 0100644},
       Bytes("fw.bin\0"
             "1048576 1234567012 100644",
             32),
       128},
      {{"a", 0, 0, 0},
       Bytes("a\0"
             "0",
             3),
       128},
      {{"b", -1, 0, 0}, Bytes("b", 1), 128},
      {{}, QByteArray(), 128},  // the closing header: all NUL
      {{QString(200, 'n'), 5, 0, 0},
       QByteArray(200, 'n') + Bytes("\0"
                                    "5",
                                    2),
       1024},
  };
  for (const auto& c : cases) {
    const QByteArray header = EncodeYmodemHeader(c.info);
    ASSERT_EQ(header.size(), c.size) << c.text.constData();
    EXPECT_EQ(header.left(c.text.size()), c.text);
    // A header is filled up with NUL, unlike a data block, which is padded with xm::Sub.
    EXPECT_EQ(header.mid(c.text.size()), QByteArray(c.size - c.text.size(), '\0'));
  }
}

// The name must end with a NUL, so 128 letters without one are refused. A missing or non-numeric
// size is not an error and gives -1, and fields after the mode are ignored. An empty name is
// valid, as it marks the closing header.
TEST(YmodemHeader, Decodes) {
  struct {
    QByteArray data;
    bool valid;
    QString name;
    qint64 size;
    qint64 mtime;
    quint32 mode;
  } const cases[] = {
      // As lrzsz's sb writes it: with serial number, files and bytes remaining after the mode.
      {Bytes("u-boot.bin\0"
             "262144 14721357064 100644 0 3 786432\0\0",
             50),
       true, "u-boot.bin", 262144, 014721357064, 0100644},
      {Bytes("x\0\0\0", 4), true, "x", -1, 0, 0},
      {Bytes("x\0"
             "17\0",
             6),
       true, "x", 17, 0, 0},
      {Bytes("x\0"
             "17 0 0\0",
             10),
       true, "x", 17, 0, 0},
      {Bytes("x\0"
             "junk\0",
             8),
       true, "x", -1, 0, 0},
      {QByteArray(128, '\0'), true, "", -1, 0, 0},
      {QByteArray(128, 'a'), false, "", -1, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<TFileInfo> info = DecodeYmodemHeader(c.data);
    ASSERT_EQ(info.has_value(), c.valid) << c.data.constData();
    if (!info) {
      continue;
    }
    EXPECT_EQ(info->name, c.name);
    EXPECT_EQ(info->size, c.size);
    EXPECT_EQ(info->mtime, c.mtime);
    EXPECT_EQ(info->mode, c.mode);
  }
}

// The name has a space and characters outside ASCII: the space must not be taken for a field
// separator, and the text must survive its encoding. Time and mode pass through octal text and
// have to come back as the same numbers.
TEST(YmodemHeader, RoundTrip) {
  const TFileInfo info{QStringLiteral("图像 v2.bin"), 123456789, 1765800000, 0100755};
  const std::optional<TFileInfo> back = DecodeYmodemHeader(EncodeYmodemHeader(info));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, info.name);
  EXPECT_EQ(back->size, info.size);
  EXPECT_EQ(back->mtime, info.mtime);
  EXPECT_EQ(back->mode, info.mode);
}

// Both slash and backslash count as separators and only the part after the last one is kept. For
// "dir/" that part is empty, so the fallback is used, as it is for the two dot names that mean
// folders. Control characters are removed and outer spaces trimmed.
TEST(ReceivedName, SafeInAFolder) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"fw.bin", "fw.bin"}, {"../../etc/passwd", "passwd"},
      {"/abs/path/x", "x"}, {"C:\\boot\\fw.bin", "fw.bin"},
      {"..", "fallback"},   {".", "fallback"},
      {"", "fallback"},     {"dir/", "fallback"},
      {"a\nb\x7f", "ab"},   {"  spaced  ", "spaced"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeFileName(QString::fromUtf8(c.name), QStringLiteral("fallback")), QString::fromUtf8(c.safe))
        << c.name;
  }
}

// Number 0 returns the name unchanged, so a caller can count up from 0 when looking for a free
// name. Only the last dot starts the extension, and a dot at the very front does not count as one.
TEST(ReceivedName, NumberedBeforeTheExtension) {
  EXPECT_EQ(NumberedName(QStringLiteral("fw.bin"), 0), QStringLiteral("fw.bin"));
  EXPECT_EQ(NumberedName(QStringLiteral("fw.bin"), 1), QStringLiteral("fw (1).bin"));
  EXPECT_EQ(NumberedName(QStringLiteral("a.tar.gz"), 2), QStringLiteral("a.tar (2).gz"));
  EXPECT_EQ(NumberedName(QStringLiteral("README"), 3), QStringLiteral("README (3)"));
  EXPECT_EQ(NumberedName(QStringLiteral(".config"), 1), QStringLiteral(".config (1)"));
}

}  // namespace
