/*
 * Builds the display line for a received block from its stamp, a fixed tag and the block as text
 * or hex pairs.
 */
#include "ReceiveLine.h"

#include "HexText.h"

namespace {

bool IsBlank(const QByteArray& block) {
  for (const char c : block) {
    // Compared as unsigned, since bytes from 0x80 up can be negative as char and would pass for
    // blanks. An empty block counts as blank.
    if (static_cast<unsigned char>(c) > 32) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString ReceivePayload(const QByteArray& block, bool hex) {
  if (hex) {
    QString payload;
    AppendHexText(payload, block);
    return payload;
  }
  if (IsBlank(block)) {
    return QStringLiteral("00");
  }
  // The bytes "AB", zero, "CD" show as "AB".
  const qsizetype zero = block.indexOf('\0');
  return QString::fromLocal8Bit(zero < 0 ? block : block.left(zero));
}

QString ReceiveLine(const QString& stamp, const QByteArray& block, bool hex) {
  static const QString kTag = QStringLiteral(" 收到】 ");
  QString line;
  line.reserve(stamp.size() + kTag.size() + (hex ? block.size() * 3 : block.size()));
  line += stamp;
  line += kTag;
  if (hex) {
    AppendHexText(line, block);  // a flood's worth of pairs: no byte string in between
  } else {
    line += ReceivePayload(block, false);
  }
  return line;
}
