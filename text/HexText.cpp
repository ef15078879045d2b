/*
 * Writes bytes as spaced hex pairs and reads such text back. Both writers size their text first,
 * then share one template that fills 8-bit or 16-bit characters in place. The reader takes looser
 * input than the writers produce, so a round trip from text may change its form.
 */
#include "HexText.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// Writes the pairs of `bytes` at `out`, which has room for 3 * size - 1 characters.
template <class Char>
void WriteHexText(Char* out, const QByteArray& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (i > 0) {
      *out++ = Char(static_cast<char16_t>(' '));
    }
    *out++ = Char(static_cast<char16_t>(kDigits[byte >> 4]));
    *out++ = Char(static_cast<char16_t>(kDigits[byte & 0x0F]));
  }
}

}  // namespace

QByteArray BytesToHexText(const QByteArray& bytes) {
  if (bytes.isEmpty()) {
    return {};
  }
  // Three characters a byte less the last space, so 3 bytes take 8; for no bytes this would be -1,
  // hence the return above.
  QByteArray text(bytes.size() * 3 - 1, Qt::Uninitialized);
  WriteHexText(text.data(), bytes);
  return text;
}

void AppendHexText(QString& text, const QByteArray& bytes) {
  if (bytes.isEmpty()) {
    return;
  }
  const qsizetype at = text.size();
  text.resize(at + bytes.size() * 3 - 1);
  WriteHexText(text.data() + at, bytes);
}

QByteArray HexTextToBytes(const QByteArray& text) {
  QByteArray bytes;
  bytes.reserve(text.size() / 2 + 1);
  qsizetype i = 0;
  while (i < text.size()) {
    const int high = HexDigitValue(text[i]);
    if (high < 0) {
      ++i;
      continue;
    }
    // "123" gives 12 and 03; "1 23" gives 01 and 23, because the digit's non-digit neighbour makes
    // low -1.
    const int low = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    bytes.append(static_cast<char>(low < 0 ? high : high * 16 + low));
    // A lone digit also passes over the separator after it.
    i += 2;
  }
  return bytes;
}
