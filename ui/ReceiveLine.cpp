#include "ReceiveLine.h"

#include "HexText.h"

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

QString ReceivePayload(const QByteArray& block, bool hex) {
  if (hex) {
    return QString::fromLatin1(BytesToHexText(block));
  }
  if (IsBlank(block)) {
    return QStringLiteral("00");
  }
  const qsizetype zero = block.indexOf('\0');
  return QString::fromLocal8Bit(zero < 0 ? block : block.left(zero));
}

QString ReceiveLine(const QString& stamp, const QByteArray& block, bool hex) {
  return stamp + QStringLiteral(" 收到】 ") + ReceivePayload(block, hex);
}
