#include "ReceiveLine.h"

#include <QCoreApplication>

#include "HexText.h"
#include "TextCodec.h"

namespace {

bool IsBlank(const QByteArray& block) {
  for (const char c : block) {
    if (static_cast<unsigned char>(c) > 32) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString ReceivePayload(const QByteArray& block, bool hex, TTextCodec& codec) {
  if (hex) {
    QString payload;
    AppendHexText(payload, block);
    return payload;
  }
  // Every byte is decoded, a zero byte too: it is a control character like the others (the area draws
  // it as ␀, the saved log and the capture write it back as the byte it was). The blank rule looks at
  // the bytes as they came; the codec still sees them, so that the characters after a cut line up.
  QString payload = codec.Decode(block);
  return IsBlank(block) ? QStringLiteral("00") : payload;
}

QString ReceiveLine(const QString& stamp, const QByteArray& block, bool hex, TTextCodec& codec) {
  static const QString kTag = QCoreApplication::translate("ReceiveLine", " 收到】 ");
  QString line;
  line.reserve(stamp.size() + kTag.size() + (hex ? block.size() * 3 : block.size()));
  line += stamp;
  line += kTag;
  if (hex) {
    AppendHexText(line, block);  // a flood's worth of pairs: no byte string in between
  } else {
    line += ReceivePayload(block, false, codec);
  }
  return line;
}

TReceivedLine ReadReceiveLine(const QString& stamp, const QByteArray& block, TTextCodec& codec,
                              TEscapeReader& reader) {
  static const QString kTag = QCoreApplication::translate("ReceiveLine", " 收到】 ");
  // A zero byte is a control character like the others: shown as its picture, the rest of the block after it.
  const QString payload = codec.Decode(block);
  TShownText read = reader.Read(payload);
  TReceivedLine line;
  line.shown = stamp + kTag;
  const auto prefix = static_cast<std::uint32_t>(line.shown.size());
  if (IsBlank(block)) {
    line.shown += QStringLiteral("00");
    return line;
  }
  if (read.changed) {
    line.received = line.shown + payload;
  }
  line.shown += read.text;
  line.runs = std::move(read.runs);
  for (TStyleRun& run : line.runs) {
    run.from += prefix;
  }
  return line;
}

void AppendPlain(TReceivedLine& line, const QString& text) {
  if (text.isEmpty()) {
    return;
  }
  if (!line.runs.empty() && !line.runs.back().style.Plain()) {
    line.runs.push_back({static_cast<std::uint32_t>(line.shown.size()), TTextStyle{}});
  }
  line.shown += text;
  if (!line.received.isNull()) {
    line.received += text;
  }
}
