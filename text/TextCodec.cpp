#include "TextCodec.h"

#include <QCoreApplication>
#include <QStringEncoder>
#include <algorithm>

#include "NamedChoice.h"
#include "Utf8Decode.h"

namespace {

// The names ICU knows them by (Qt hands every encoding beyond its own to ICU).
const char* IcuName(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::Gb18030:
      return "GB18030";
    case TEncoding::Big5:
      return "Big5";
    default:
      return nullptr;
  }
}

// Qt reads the system's encoding as UTF-8 everywhere but on Windows: the probe says which.
bool SystemIsUtf8() {
  static const bool utf8 = QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless)
                               .decode(QByteArrayView("\xe4\xb8\xad\xc3")) == QStringLiteral("中\uFFFD");
  return utf8;
}

// One whole piece of bytes as text, with a decoder of its own that ends with the piece (an unfinished
// character at its end is marked, not kept): Qt 6.4's UTF-8 decoder loses the byte after an unfinished
// character when it carries its state from one call to the next, so the codec carries the bytes instead.
QString DecodeWith(TEncoding encoding, QByteArrayView bytes) {
  switch (encoding) {
    case TEncoding::System:
      return SystemIsUtf8()
                 ? DecodeUtf8(bytes)
                 : QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless).decode(bytes);
    case TEncoding::Utf8:
    case TEncoding::Auto:
      return DecodeUtf8(bytes);
    case TEncoding::Latin1:
      return QString::fromLatin1(bytes);
    case TEncoding::Gb18030:
    case TEncoding::Big5:
      break;
  }
  return QStringDecoder(IcuName(encoding)).decode(bytes);
}

QStringEncoder EncoderFor(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::System:
      return QStringEncoder(QStringConverter::System);
    case TEncoding::Utf8:
    case TEncoding::Auto:
      return QStringEncoder(QStringConverter::Utf8);
    case TEncoding::Latin1:
      return QStringEncoder(QStringConverter::Latin1);
    case TEncoding::Gb18030:
    case TEncoding::Big5:
      break;
  }
  return QStringEncoder(IcuName(encoding));
}

bool InRange(unsigned char b, unsigned char low, unsigned char high) {
  return b >= low && b <= high;
}

// Auto's question: is this UTF-8? Returns the length of the part that is whole, valid UTF-8 when the rest
// is the valid beginning of one more character (a block cut it off), or nothing when the bytes are not
// UTF-8. The ranges are those of RFC 3629 (no overlong forms, no surrogates, nothing above U+10FFFF).
std::optional<qsizetype> Utf8WholeLength(QByteArrayView bytes) {
  const qsizetype size = bytes.size();
  qsizetype i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    int trail = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
      trail = 1;
    } else if (InRange(lead, 0xE0, 0xEF)) {
      trail = 2;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (InRange(lead, 0xF0, 0xF4)) {
      trail = 3;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return std::nullopt;
    }
    for (int k = 1; k <= trail; ++k) {
      if (i + k >= size) {
        return i;  // cut off by the end of the block
      }
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if (!(k == 1 ? InRange(b, low, high) : InRange(b, 0x80, 0xBF))) {
        return std::nullopt;
      }
    }
    i += trail + 1;
  }
  return size;
}

// Where an unfinished UTF-8 character at the end begins (a lead byte and fewer valid trail bytes than it
// needs), or the size when there is none.
qsizetype Utf8WholeEnd(QByteArrayView bytes) {
  const qsizetype size = bytes.size();
  for (qsizetype at = size - 1; at >= std::max<qsizetype>(0, size - 3); --at) {
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (InRange(b, 0x80, 0xBF)) {
      continue;  // a trail byte: its lead is further back
    }
    return InRange(b, 0xC2, 0xF4) && Utf8WholeLength(bytes.sliced(at)) == 0 ? at : size;
  }
  return size;
}

// The length of the part of double-byte text that does not end in a character cut off by the end of the
// block. Big5 as ICU reads it: one byte 00-80 or FF, or two bytes 81-FE then 40-7E or 80-FE (a pair
// without a character is one mark). GB18030 adds four bytes: 81-FE, 30-39, 81-FE, 30-39. Anything else
// is left to the decoder, which marks it.
qsizetype DoubleByteWholeLength(QByteArrayView bytes, bool fourByte) {
  const qsizetype size = bytes.size();
  // A byte below 0x30 is never part of a longer character, so the scan may begin right after the last one
  // (a line break or a blank, in text): the block's end is then found without reading all of it.
  qsizetype i = size;
  while (i > 0 && static_cast<unsigned char>(bytes[i - 1]) >= 0x30) {
    --i;
  }
  while (i < size) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (!InRange(lead, 0x81, 0xFE)) {
      ++i;
      continue;
    }
    if (i + 1 >= size) {
      return i;
    }
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if (fourByte && InRange(second, 0x30, 0x39)) {
      if (i + 2 >= size) {
        return i;
      }
      if (!InRange(static_cast<unsigned char>(bytes[i + 2]), 0x81, 0xFE)) {
        ++i;
        continue;
      }
      if (i + 3 >= size) {
        return i;
      }
      i += InRange(static_cast<unsigned char>(bytes[i + 3]), 0x30, 0x39) ? 4 : 1;
    } else {
      i += InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE) ? 2 : 1;
    }
  }
  return size;
}

// How the system's encoding cuts characters, probed once: UTF-8 on Linux; on Windows the ANSI code page,
// which on a Chinese system is GBK (code page 936) and on a Taiwanese one Big5 (950).
TSystemCut SystemCut() {
  static const TSystemCut cut = SystemCutOf([](QByteArrayView bytes) -> QString {
    return QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless).decode(bytes);
  });
  return cut;
}

// The length of the part of `bytes` that does not end in a character cut off by the end of the block.
qsizetype WholeLength(TEncoding encoding, QByteArrayView bytes) {
  switch (encoding) {
    case TEncoding::System:
      switch (SystemCut()) {
        case TSystemCut::Utf8:
          return Utf8WholeEnd(bytes);
        case TSystemCut::DoubleByte:
          return DoubleByteWholeLength(bytes, false);  // GBK and Big5 leads 0x81-0xFE, no four-byte form
        case TSystemCut::None:
          break;
      }
      return bytes.size();
    case TEncoding::Utf8:
    case TEncoding::Auto:
      return Utf8WholeEnd(bytes);
    case TEncoding::Gb18030:
      return DoubleByteWholeLength(bytes, true);
    case TEncoding::Big5:
      return DoubleByteWholeLength(bytes, false);
    case TEncoding::Latin1:
      break;
  }
  return bytes.size();
}

// Auto's reading of bytes: UTF-8 if they are (up to an unfinished last character), GB18030 otherwise.
TEncoding AutoReading(QByteArrayView bytes) {
  return Utf8WholeLength(bytes) ? TEncoding::Utf8 : TEncoding::Gb18030;
}

}  // namespace

TSystemCut SystemCutOf(const std::function<QString(QByteArrayView)>& decode) {
  if (decode(QByteArrayView("\xe4\xb8\xad")) == QStringLiteral("中")) {
    return TSystemCut::Utf8;
  }
  // 中 in GBK, and in Big5.
  if (decode(QByteArrayView("\xd6\xd0")) == QStringLiteral("中") ||
      decode(QByteArrayView("\xa4\xa4")) == QStringLiteral("中")) {
    return TSystemCut::DoubleByte;
  }
  return TSystemCut::None;
}

TTextCodec::TTextCodec(TEncoding encoding) : encoding_(encoding) {}

void TTextCodec::SetEncoding(TEncoding encoding) {
  encoding_ = encoding;
  held_.clear();
}

void TTextCodec::Reset() {
  held_.clear();
}

QString TTextCodec::Decode(QByteArrayView block) {
  QByteArray joined;
  QByteArrayView bytes = block;
  if (!held_.isEmpty()) {
    joined = held_;
    joined.append(block);
    bytes = joined;
  }
  const TEncoding reading = encoding_ == TEncoding::Auto ? AutoReading(bytes) : encoding_;
  const qsizetype whole = WholeLength(reading, bytes);
  held_ = bytes.sliced(whole).toByteArray();
  return DecodeWith(reading, bytes.first(whole));
}

QString TTextCodec::DecodeAll(QByteArrayView bytes) const {
  const TEncoding reading = encoding_ == TEncoding::Auto ? AutoReading(bytes) : encoding_;
  return DecodeWith(reading, bytes);
}

QByteArray TTextCodec::Encode(QStringView text) const {
  QStringEncoder encoder = EncoderFor(encoding_);
  return encoder.encode(text);
}

QString TTextCodec::Caption(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::System:
      return QCoreApplication::translate("TTextCodec", "系统");
    case TEncoding::Utf8:
      return QStringLiteral("UTF-8");
    case TEncoding::Gb18030:
      return QStringLiteral("GB18030");
    case TEncoding::Big5:
      return QStringLiteral("Big5");
    case TEncoding::Latin1:
      return QStringLiteral("Latin-1");
    case TEncoding::Auto:
      return QCoreApplication::translate("TTextCodec", "自动");
  }
  return {};
}

QString TTextCodec::Key(TEncoding encoding) {
  switch (encoding) {
    case TEncoding::System:
      return QStringLiteral("system");
    case TEncoding::Utf8:
      return QStringLiteral("utf-8");
    case TEncoding::Gb18030:
      return QStringLiteral("gb18030");
    case TEncoding::Big5:
      return QStringLiteral("big5");
    case TEncoding::Latin1:
      return QStringLiteral("latin-1");
    case TEncoding::Auto:
      return QStringLiteral("auto");
  }
  return {};
}

std::optional<TEncoding> TTextCodec::FromKey(const QString& key) {
  return ChoiceNamed(kAll, Key, key);
}
