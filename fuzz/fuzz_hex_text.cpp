// libFuzzer target: the hex conversions against a plain reading of the rules, and the round trip.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HexText.h"

namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Reads the text as the user means it: every hex digit not yet taken starts a byte; it takes the digit
// right after it when that is a hex digit too, and in any case the character after the first digit is
// used up.
std::string ReferenceHexToBytes(const std::string& text) {
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsHexDigit(text[i])) {
      ++i;
      continue;
    }
    const std::size_t width = i + 1 < text.size() && IsHexDigit(text[i + 1]) ? 2 : 1;
    bytes += static_cast<char>(std::stoi(text.substr(i, width), nullptr, 16));
    i += 2;
  }
  return bytes;
}

std::string ReferenceBytesToHex(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(bytes[i]));
    text += i == 0 ? "" : " ";
    text += pair;
  }
  return text;
}

std::string Std(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));

  if (Std(HexTextToBytes(bytes)) != ReferenceHexToBytes(input)) {
    std::abort();
  }
  const QByteArray hex = BytesToHexText(bytes);
  if (Std(hex) != ReferenceBytesToHex(input)) {
    std::abort();
  }
  if (HexTextToBytes(hex) != bytes) {
    std::abort();
  }
  return 0;
}
