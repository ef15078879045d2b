/*
 * Decodes in one pass into a buffer sized for the worst case, then cuts it to what was written.
 * Each branch checks the remaining length before it reads trail bytes. A failed sequence consumes
 * only its lead, so the next byte is tried afresh: E4 B8 at the end gives two U+FFFD.
 */
#include "Utf8Decode.h"

#include <cstdint>
#include <cstring>

namespace {

bool Between(unsigned char b, unsigned char low, unsigned char high) {
  return b >= low && b <= high;
}

bool Trail(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

QString DecodeUtf8(QByteArrayView bytes) {
  // A character never takes more UTF-16 units than it has bytes.
  QString text(bytes.size(), Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(text.data());
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = in + bytes.size();
  while (in < end) {
    std::uint64_t word = 0;
    // A clear top bit in all eight bytes means plain ASCII; memcpy lets the word be read at any
    // alignment.
    if (end - in >= 8 && (std::memcpy(&word, in, 8), (word & 0x8080808080808080ULL) == 0)) {
      for (int k = 0; k < 8; ++k) {
        *out++ = in[k];
      }
      in += 8;
      continue;
    }
    const unsigned char lead = *in;
    const std::ptrdiff_t left = end - in;
    if (lead < 0x80) {
      *out++ = lead;
      in += 1;
    } else if (Between(lead, 0xC2, 0xDF) && left >= 2 && Trail(in[1])) {
      *out++ = static_cast<char16_t>((lead & 0x1F) << 6 | (in[1] & 0x3F));
      in += 2;
    } else if (Between(lead, 0xE0, 0xEF) && left >= 3 &&
               Between(in[1], lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && Trail(in[2])) {
      *out++ = static_cast<char16_t>((lead & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
      in += 3;
    } else if (Between(lead, 0xF0, 0xF4) && left >= 4 &&
               Between(in[1], lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && Trail(in[2]) &&
               Trail(in[3])) {
      // F0 9F 98 80 gives 0x1F000 | 0x600 = U+1F600, written as the pair D83D DE00.
      const char32_t c = (lead & 0x07) << 18 | (in[1] & 0x3F) << 12 | (in[2] & 0x3F) << 6 | (in[3] & 0x3F);
      *out++ = QChar::highSurrogate(c);
      *out++ = QChar::lowSurrogate(c);
      in += 4;
    } else {
      *out++ = QChar::ReplacementCharacter;
      in += 1;
    }
  }
  // Multi-byte characters use fewer units than bytes, so the unwritten tail must go.
  text.truncate(out - reinterpret_cast<char16_t*>(text.data()));
  return text;
}
