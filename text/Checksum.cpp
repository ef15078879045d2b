// Hand-rolled: Qt's qChecksum knows only CRC-16/X.25, and each of these is a few lines over one generic,
// bitwise CRC; a library for them would weigh more than the code.
#include "Checksum.h"

#include <array>

#include "NamedChoice.h"

namespace {

// ChecksumFromName searches this list too, so a kind missing here could not be found by its name.
constexpr std::array kAll = {TChecksum::None,        TChecksum::Sum8,        TChecksum::Xor8, TChecksum::Crc8,
                             TChecksum::Crc16Modbus, TChecksum::Crc16Xmodem, TChecksum::Crc32};

// A CRC in the usual catalogue terms: width, polynomial, initial value, reflected input and output, final
// exclusive or.
struct TCrc {
  int width;
  quint32 poly;
  quint32 init;
  // One flag covers both input and output. poly and init are written unreflected even when it is
  // set, because Crc turns them round itself.
  bool reflected;
  quint32 xorOut;
};

// Reverses the low width bits: 0x8005 at width 16 becomes 0xA001.
quint32 Reflect(quint32 value, int width) {
  quint32 out = 0;
  for (int i = 0; i < width; ++i) {
    out = (out << 1) | ((value >> i) & 1u);
  }
  return out;
}

// Works for widths from 8 to 32; below 8 the shift by width - 8 would be negative.
quint32 Crc(const TCrc& c, QByteArrayView data) {
  // Width 32 is a case of its own because shifting a 32-bit value by 32 is undefined.
  const quint32 mask = c.width == 32 ? 0xFFFFFFFFu : (1u << c.width) - 1;
  const quint32 top = 1u << (c.width - 1);
  // In the reflected form the register runs backwards: bytes enter at the low end and bits leave
  // to the right, so nothing ever grows past the width.
  if (c.reflected) {
    const quint32 poly = Reflect(c.poly, c.width);
    quint32 crc = Reflect(c.init, c.width);
    for (const char byte : data) {
      crc ^= static_cast<unsigned char>(byte);
      for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 1u) ? (crc >> 1) ^ poly : crc >> 1;
      }
    }
    return (crc ^ c.xorOut) & mask;
  }
  quint32 crc = c.init;
  for (const char byte : data) {
    // The byte enters at the top of the register. Without the cast to unsigned char, a byte from
    // 0x80 up could be sign-extended and flip higher bits as well.
    crc ^= static_cast<quint32>(static_cast<unsigned char>(byte)) << (c.width - 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & top) ? (crc << 1) ^ c.poly : crc << 1;
    }
    // Shifting left pushes bits above the width, and they are cut here. For CRC-8 the byte 0x01
    // moves up to 0x80, the eighth step gives 0x100 ^ 0x07 = 0x107, and the mask leaves 0x07.
    crc &= mask;
  }
  return (crc ^ c.xorOut) & mask;
}

int Width(TChecksum kind) {
  switch (kind) {
    case TChecksum::None:
      return 0;
    case TChecksum::Sum8:
    case TChecksum::Xor8:
    case TChecksum::Crc8:
      return 1;
    case TChecksum::Crc16Modbus:
    case TChecksum::Crc16Xmodem:
      return 2;
    case TChecksum::Crc32:
      return 4;
  }
  return 0;
}

}  // namespace

std::span<const TChecksum> AllChecksums() {
  return kAll;
}

QString ChecksumName(TChecksum kind) {
  switch (kind) {
    case TChecksum::None:
      return QString::fromUtf8(QT_TRANSLATE_NOOP("TNames", "无"));
    case TChecksum::Sum8:
      return QStringLiteral("SUM8");
    case TChecksum::Xor8:
      return QStringLiteral("XOR8");
    case TChecksum::Crc8:
      return QStringLiteral("CRC-8");
    case TChecksum::Crc16Modbus:
      return QStringLiteral("CRC-16/MODBUS");
    case TChecksum::Crc16Xmodem:
      return QStringLiteral("CRC-16/XMODEM");
    case TChecksum::Crc32:
      return QStringLiteral("CRC-32");
  }
  return {};
}

TChecksum ChecksumFromName(const QString& name, TChecksum fallback) {
  return ChoiceNamed(kAll, ChecksumName, name).value_or(fallback);
}

quint32 ChecksumValue(TChecksum kind, QByteArrayView data) {
  switch (kind) {
    case TChecksum::None:
      return 0;
    case TChecksum::Sum8: {
      quint32 sum = 0;
      for (const char byte : data) {
        sum += static_cast<unsigned char>(byte);
      }
      return sum & 0xFFu;
    }
    case TChecksum::Xor8: {
      quint32 x = 0;
      for (const char byte : data) {
        x ^= static_cast<unsigned char>(byte);
      }
      return x;
    }
    case TChecksum::Crc8:
      return Crc({8, 0x07, 0x00, false, 0x00}, data);
    case TChecksum::Crc16Modbus:
      return Crc({16, 0x8005, 0xFFFF, true, 0x0000}, data);
    case TChecksum::Crc16Xmodem:
      return Crc({16, 0x1021, 0x0000, false, 0x0000}, data);
    case TChecksum::Crc32:
      return Crc({32, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF}, data);
  }
  return 0;
}

QByteArray ChecksumBytes(TChecksum kind, QByteArrayView data) {
  const int width = Width(kind);
  const quint32 value = ChecksumValue(kind, data);
  QByteArray bytes(width, '\0');
  // The value 0x4B37 goes out as 37 4B for CRC-16/MODBUS and as 4B 37 for CRC-16/XMODEM.
  const bool lowFirst = kind == TChecksum::Crc16Modbus;
  for (int i = 0; i < width; ++i) {
    const int shift = 8 * (lowFirst ? i : width - 1 - i);
    bytes[i] = static_cast<char>((value >> shift) & 0xFFu);
  }
  return bytes;
}

bool EndsWithChecksum(TChecksum kind, QByteArrayView frame) {
  const qsizetype width = Width(kind);
  // None has width 0 and would match every frame. A frame no longer than its checksum has no body:
  // a lone 00 would otherwise pass as the SUM8 of nothing.
  if (width == 0 || frame.size() <= width) {
    return false;
  }
  const QByteArrayView body = frame.first(frame.size() - width);
  // The temporary byte array lives until the comparison is done, so viewing it is allowed.
  return frame.last(width) == QByteArrayView(ChecksumBytes(kind, body));
}
