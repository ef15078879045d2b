/*
 * Converts bytes to spaced pairs of upper-case hex digits and reads such text back leniently,
 * skipping characters that are not hex digits.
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

}  // namespace

QByteArray BytesToHexText(const QByteArray& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (bytes.isEmpty()) {
    return {};
  }
  // Two digits per byte and a space between bytes: 3 bytes take 8 characters. The spaces are
  // filled in here, so the loop sets digits only.
  QByteArray text(bytes.size() * 3 - 1, ' ');
  char* out = text.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    out[i * 3] = kDigits[byte >> 4];
    out[i * 3 + 1] = kDigits[byte & 0x0F];
  }
  return text;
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
    // A digit without a partner becomes a byte of its own: "A 1F" gives 0A and 1F.
    const int low = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    bytes.append(static_cast<char>(low < 0 ? high : high * 16 + low));
    // A lone digit also passes over the separator after it.
    i += 2;
  }
  return bytes;
}
