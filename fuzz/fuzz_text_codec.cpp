// libFuzzer target: a byte stream cut into blocks anywhere reads as the same text as the stream in one
// block, in every encoding but Auto (a character cut by a boundary comes out whole with the next block).
// Auto chooses per block: a stream that is UTF-8 reads as that UTF-8 however it is cut, and any other
// stream reads, block by block, as the UTF-8 or the GB18030 of the block with what the last one held back,
// less an unfinished character of at most three bytes that the next block gets.
// UTF-8 reads as Qt reads it. Input: one byte for the encoding, one for where the cuts fall, then the stream.
#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "TextCodec.h"

namespace {

std::vector<QByteArray> Cut(const QByteArray& stream, std::uint8_t seed) {
  std::vector<QByteArray> blocks;
  std::uint32_t state = seed * 2654435761u + 1;
  for (qsizetype at = 0; at < stream.size();) {
    state = state * 1664525u + 1013904223u;
    // Mostly short blocks, so that many characters are cut; now and then an empty one.
    const qsizetype size = std::min<qsizetype>((state >> 24) % 6, stream.size() - at);
    blocks.push_back(stream.mid(at, size));
    at += size;
  }
  return blocks;
}

bool IsUtf8(QByteArrayView bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);  // decoding happens when the result becomes a string
  return !decoder.hasError();
}

// The text of one Auto block from Qt's decoders alone; `held` carries the unfinished part over.
bool AutoBlockFits(QByteArray& held, const QByteArray& block, const QString& text) {
  const QByteArray bytes = held + block;
  for (qsizetype tail = 0; tail <= std::min<qsizetype>(3, bytes.size()); ++tail) {
    const QByteArrayView whole = QByteArrayView(bytes).first(bytes.size() - tail);
    const bool utf8 = IsUtf8(whole);
    // A line break after it forces an unfinished character at the end of `whole` out as a mark.
    QStringDecoder gb18030("GB18030");
    if ((utf8 && QString::fromUtf8(whole) == text) ||
        gb18030.decode(whole.toByteArray() + '\n') == text + u'\n') {
      held = bytes.last(tail);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const TEncoding encoding = TTextCodec::kAll[data[0] % TTextCodec::kAll.size()];
  const QByteArray stream(reinterpret_cast<const char*>(data) + 2, static_cast<qsizetype>(size - 2));
  const std::vector<QByteArray> blocks = Cut(stream, data[1]);

  TTextCodec cut(encoding);
  QString pieces;
  if (encoding == TEncoding::Auto) {
    QByteArray held;
    for (const QByteArray& block : blocks) {
      const QString text = cut.Decode(block);
      if (!AutoBlockFits(held, block, text)) {
        std::abort();
      }
      pieces += text;
    }
    if (IsUtf8(stream) && pieces != QString::fromUtf8(stream)) {
      std::abort();
    }
    return 0;
  }
  TTextCodec whole(encoding);
  for (const QByteArray& block : blocks) {
    pieces += cut.Decode(block);
  }
  // Whatever either holds back comes out the same way once the stream goes on.
  pieces += cut.Decode("\n");
  QString text = whole.Decode(stream);
  text += whole.Decode("\n");
  if (pieces != text) {
    std::abort();
  }
  // UTF-8 is read by a decoder of the program's own: it marks what Qt's marks.
  if (encoding == TEncoding::Utf8 && whole.DecodeAll(stream) != QString::fromUtf8(stream)) {
    std::abort();
  }
  return 0;
}
