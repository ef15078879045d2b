// libFuzzer target: the stream matcher against a plain model. A text or hex pattern fed in blocks of any
// sizes finds what a left-to-right search of the whole stream finds (none overlapping, and with the
// line-start rule only after CR, LF or at the start); a regular expression made of the input never
// crashes and never matches nothing.
//
// Input: byte 0 gives the pattern's length (low 3 bits, plus one) and the line-start rule (bit 3); byte 1
// seeds the block sizes; then the pattern, then the stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "StreamMatcher.h"

namespace {

int ModelCount(const QByteArray& stream, const QByteArray& needle, bool lineStart) {
  int count = 0;
  qsizetype from = 0;
  for (qsizetype at = stream.indexOf(needle, from); at >= 0; at = stream.indexOf(needle, from)) {
    if (lineStart && at > 0 && stream[at - 1] != '\r' && stream[at - 1] != '\n') {
      from = at + 1;
      continue;
    }
    ++count;
    from = at + needle.size();
  }
  return count;
}

int FedCount(TStreamMatcher& matcher, const QByteArray& stream, unsigned seed) {
  int count = 0;
  for (qsizetype at = 0; at < stream.size();) {
    seed = seed * 1103515245u + 12345u;
    const qsizetype size = 1 + static_cast<qsizetype>((seed >> 16) % 9);
    count += static_cast<int>(
        matcher.Feed(QByteArrayView(stream).sliced(at, std::min(size, stream.size() - at))).size());
    at += size;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const qsizetype length = (data[0] & 7) + 1;
  const bool lineStart = (data[0] & 8) != 0;
  const unsigned seed = data[1];
  const QByteArray rest(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
  if (rest.size() < length) {
    return 0;
  }
  const QByteArray needle = rest.left(length);
  const QByteArray stream = rest.mid(length);
  const int expected = ModelCount(stream, needle, lineStart);

  // Latin-1 text is every byte as it is; hex is the same bytes spelled out.
  TStreamMatcher text({TPatternKind::Text, QString::fromLatin1(needle), lineStart}, TEncoding::Latin1);
  TStreamMatcher hex({TPatternKind::Hex, QString::fromLatin1(needle.toHex(' ')), lineStart}, TEncoding::Utf8);
  if (!text.IsValid() || !hex.IsValid() || FedCount(text, stream, seed) != expected ||
      FedCount(hex, stream, seed + 1) != expected) {
    std::abort();
  }

  TStreamMatcher regex({TPatternKind::Regex, QString::fromLatin1(needle)}, TEncoding::Utf8, 64);
  for (qsizetype at = 0; at < stream.size(); at += 5) {
    for (const TStreamMatch& m :
         regex.Feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(5, stream.size() - at)))) {
      if (m.text.isEmpty()) {
        std::abort();
      }
    }
  }
  return 0;
}
