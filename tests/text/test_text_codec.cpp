// The codec between bytes and text: every encoding offered, characters cut at every byte by block
// boundaries, invalid bytes, Auto's choice per block, and the way back to bytes.
#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringList>
#include <vector>

#include "TextCodec.h"

namespace {

// What a stream of blocks shows, block by block.
QStringList DecodeBlocks(TTextCodec& codec, const std::vector<QByteArray>& blocks) {
  QStringList shown;
  for (const QByteArray& block : blocks) {
    shown.append(codec.Decode(block));
  }
  return shown;
}

TEST(TextCodec, WholeTextInEachEncoding) {
  const struct {
    TEncoding encoding;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {TEncoding::Utf8, "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", QStringLiteral("Aé中😀")},
      {TEncoding::Gb18030, "A\xD6\xD0\xCE\xC4", QStringLiteral("A中文")},                   // GBK is GB18030
      {TEncoding::Gb18030, "\x81\x30\x81\x30\x94\x39\xFC\x36", QStringLiteral("\u0080😀")},  // four bytes
      {TEncoding::Big5, "\xA4\xA4\xA4\xE5", QStringLiteral("中文")},
      {TEncoding::Latin1, QByteArray("\xD6\xD0\x00\xFF", 4),
       QStringLiteral("ÖÐ") + QChar(0) + QStringLiteral("ÿ")},
      {TEncoding::System, "\xE4\xB8\xAD", QString::fromLocal8Bit("\xE4\xB8\xAD")},
      {TEncoding::Auto, "\xE4\xB8\xAD", QStringLiteral("中")},
      {TEncoding::Auto, "\xD6\xD0", QStringLiteral("中")},
  };
  for (const auto& c : cases) {
    TTextCodec codec(c.encoding);
    EXPECT_EQ(codec.Decode(c.bytes), c.text) << TTextCodec::Key(c.encoding).toStdString();
    EXPECT_EQ(codec.DecodeAll(c.bytes), c.text) << TTextCodec::Key(c.encoding).toStdString();
  }
}

// Each multi-byte character, cut at each of its inner bytes: nothing shows until the block that completes
// it, which shows it whole before the rest of its own bytes.
TEST(TextCodec, CharacterCutAtEveryByte) {
  const struct {
    TEncoding encoding;
    QByteArray character;
    QString text;
  } cases[] = {
      {TEncoding::Utf8, "\xC3\xA9", QStringLiteral("é")},
      {TEncoding::Utf8, "\xE4\xB8\xAD", QStringLiteral("中")},
      {TEncoding::Utf8, "\xF0\x9F\x98\x80", QStringLiteral("😀")},
      {TEncoding::Gb18030, "\xD6\xD0", QStringLiteral("中")},
      {TEncoding::Gb18030, "\x81\x30\x81\x30", QStringLiteral("\u0080")},
      {TEncoding::Gb18030, "\x94\x39\xFC\x36", QStringLiteral("😀")},
      {TEncoding::Big5, "\xA4\xA4", QStringLiteral("中")},
      {TEncoding::System, "\xE4\xB8\xAD", QStringLiteral("中")},
      {TEncoding::Auto, "\xE4\xB8\xAD", QStringLiteral("中")},
      {TEncoding::Auto, "\xF0\x9F\x98\x80", QStringLiteral("😀")},
      {TEncoding::Auto, "\x81\x30\x81\x30", QStringLiteral("\u0080")},
  };
  for (const auto& c : cases) {
    for (qsizetype cut = 1; cut < c.character.size(); ++cut) {
      TTextCodec codec(c.encoding);
      const QStringList shown =
          DecodeBlocks(codec, {"x" + c.character.left(cut), c.character.mid(cut) + "y", "z"});
      EXPECT_EQ(shown, QStringList({"x", c.text + "y", "z"}))
          << TTextCodec::Key(c.encoding).toStdString() << " cut after byte " << cut;
    }
    // One byte per block.
    TTextCodec codec(c.encoding);
    QString text;
    for (const char byte : c.character) {
      text += codec.Decode(QByteArray(1, byte));
    }
    EXPECT_EQ(text, c.text) << TTextCodec::Key(c.encoding).toStdString();
  }
}

// A byte that cannot start or continue a character shows as one U+FFFD, and the bytes after it as what
// they are.
TEST(TextCodec, InvalidBytesOneMarkEach) {
  const QString mark(QChar(0xFFFD));
  const struct {
    TEncoding encoding;
    std::vector<QByteArray> blocks;
    QString text;
  } cases[] = {
      {TEncoding::Utf8,
       {"a\xFF"
        "b"},
       "a" + mark + "b"},
      {TEncoding::Utf8, {"\x80\xBF"}, mark + mark},  // stray continuation bytes
      {TEncoding::Utf8,
       {"\xE4\xB8"
        "A"},
       mark + mark + "A"},                                      // a character left unfinished
      {TEncoding::Utf8, {"\xE4", "A"}, mark + "A"},             // the same across blocks
      {TEncoding::Utf8, {"\xC0\x80"}, mark + mark},             // overlong
      {TEncoding::Utf8, {"\xED\xA0\x80"}, mark + mark + mark},  // a surrogate
      {TEncoding::Utf8, {"\xD6\xD0\xCE\xC4", "\n"}, mark + mark + mark + mark + "\n"},  // GBK as UTF-8
      {TEncoding::Gb18030,
       {"a\x80"
        "b"},
       "a" + mark + "b"},
      {TEncoding::Gb18030,
       {"a\xFF"
        "b"},
       "a" + mark + "b"},
      {TEncoding::Gb18030,
       {"\x81\x30"
        "X"},
       mark + "0X"},  // a four-byte character left unfinished
      {TEncoding::Gb18030, {"\x81", "\x30", "X"}, mark + "0X"},
  };
  for (const auto& c : cases) {
    TTextCodec codec(c.encoding);
    EXPECT_EQ(DecodeBlocks(codec, c.blocks).join(QString()), c.text)
        << TTextCodec::Key(c.encoding).toStdString() << " " << c.blocks.front().toHex(' ').constData();
  }
}

TEST(TextCodec, Latin1KeepsEveryByte) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) {
    all.append(static_cast<char>(b));
  }
  TTextCodec codec(TEncoding::Latin1);
  const QString text = codec.Decode(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(codec.Encode(text), all);
}

// Auto reads each block, with what the last one held back, as UTF-8 if it is valid UTF-8, as GB18030
// otherwise.
TEST(TextCodec, AutoChoosesPerBlock) {
  TTextCodec codec(TEncoding::Auto);
  EXPECT_EQ(DecodeBlocks(codec, {"\xE4\xB8\xAD", "\xD6\xD0\xCE\xC4", "ok", "\xE6\x96", "\x87"}),
            QStringList({"中", "中文", "ok", "", "文"}));
  // Held back as the start of a UTF-8 character, then completed as GB18030 (E4 41 is a GBK character).
  EXPECT_EQ(DecodeBlocks(codec, {"\xE4", "A"}), QStringList({"", QStringLiteral("銩")}));
  // A GB18030 character cut in two in a block that is not UTF-8.
  EXPECT_EQ(DecodeBlocks(codec, {"\xD6\xD0\xCE", "\xC4"}), QStringList({"中", "文"}));
}

TEST(TextCodec, ResetAndNewEncodingForgetTheHeldPart) {
  for (const TEncoding encoding : {TEncoding::Utf8, TEncoding::Auto}) {
    TTextCodec codec(encoding);
    EXPECT_EQ(codec.Decode("\xE4\xB8"), QString());
    codec.Reset();
    EXPECT_EQ(codec.Decode("\x80"
                           "A"),
              QStringLiteral("\uFFFD") + "A");  // not the end of the held character
    EXPECT_EQ(codec.Decode("\xE4"), QString());
    codec.SetEncoding(TEncoding::Utf8);
    EXPECT_EQ(codec.Decode("B"), QStringLiteral("B"));
  }
}

TEST(TextCodec, EncodeInEachEncoding) {
  const QString text = QStringLiteral("A中\r\n");
  const struct {
    TEncoding encoding;
    QByteArray bytes;
  } cases[] = {
      {TEncoding::Utf8, "A\xE4\xB8\xAD\r\n"},
      {TEncoding::Auto, "A\xE4\xB8\xAD\r\n"},  // Auto writes UTF-8
      {TEncoding::Gb18030, "A\xD6\xD0\r\n"},
      {TEncoding::Big5, "A\xA4\xA4\r\n"},
      {TEncoding::Latin1, "A?\r\n"},  // not in Latin-1
      {TEncoding::System, QStringLiteral("A中\r\n").toLocal8Bit()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTextCodec(c.encoding).Encode(text), c.bytes) << TTextCodec::Key(c.encoding).toStdString();
  }
  EXPECT_EQ(TTextCodec(TEncoding::Gb18030).Encode(QStringLiteral("😀")), QByteArray("\x94\x39\xFC\x36"));
}

TEST(TextCodec, NamesAndKeys) {
  QStringList captions;
  for (const TEncoding encoding : TTextCodec::kAll) {
    captions.append(TTextCodec::Caption(encoding));
    EXPECT_EQ(TTextCodec::FromKey(TTextCodec::Key(encoding)), encoding);
  }
  EXPECT_EQ(captions, QStringList({"系统", "UTF-8", "GB18030", "Big5", "Latin-1", "自动"}));
  EXPECT_EQ(TTextCodec::FromKey(QStringLiteral("ebcdic")), std::nullopt);
}

}  // namespace

namespace {

// 系统 follows the system's code page when it is not UTF-8 (Windows): a GBK or Big5 system cuts characters
// as a double-byte code page, a Western one never.
TEST(TextCodec, SystemCutFollowsTheCodePage) {
  const auto reader = [](const char* name) {
    return [name](QByteArrayView bytes) -> QString { return QStringDecoder(name).decode(bytes); };
  };
  EXPECT_EQ(SystemCutOf(reader("UTF-8")), TSystemCut::Utf8);
  EXPECT_EQ(SystemCutOf(reader("GBK")), TSystemCut::DoubleByte);
  EXPECT_EQ(SystemCutOf(reader("Big5")), TSystemCut::DoubleByte);
  EXPECT_EQ(SystemCutOf(reader("ISO-8859-1")), TSystemCut::None);
}

}  // namespace
