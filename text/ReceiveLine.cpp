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
