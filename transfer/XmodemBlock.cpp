/*
 * Turns block data and YMODEM file headers into line bytes and back, keeping no state between
 * calls. EncodeBlock and DecodeBlock mirror each other and share BlockSum and BlockCrc, so both
 * sides compute the check over the same bytes, padding included. EncodeYmodemHeader makes only the
 * data of block 0, which still has to go through EncodeBlock; DecodeYmodemHeader takes what
 * DecodeBlock returned. BlockLength tells a reader how many bytes to collect before decoding.
 */
#include "XmodemBlock.h"

#include "Checksum.h"

#include <QList>

// The checks are the text library's, the same the send menu appends.
quint8 BlockSum(QByteArrayView data) {
  return static_cast<quint8>(ChecksumValue(TChecksum::Sum8, data));
}

quint16 BlockCrc(QByteArrayView data) {
  return static_cast<quint16>(ChecksumValue(TChecksum::Crc16Xmodem, data));
}

// Data longer than blockSize is cut to it. 100 bytes in a 128-byte CRC block become 3 + 100 + 28
// of padding + 2 = 133 bytes.
QByteArray EncodeBlock(quint8 number, QByteArrayView data, int blockSize, bool crc, char pad) {
  QByteArray block;
  block.reserve(3 + blockSize + 2);
  block.append(blockSize == 1024 ? xm::Stx : xm::Soh);
  block.append(static_cast<char>(number));
  block.append(static_cast<char>(0xFF - number));
  const qsizetype start = block.size();
  block.append(data.first(qMin<qsizetype>(data.size(), blockSize)));
  block.append(blockSize - (block.size() - start), pad);
  // This view points into block itself, so the check is computed from it before anything more is
  // appended.
  const QByteArrayView payload(block.constData() + start, blockSize);
  if (crc) {
    const quint16 c = BlockCrc(payload);
    block.append(static_cast<char>(c >> 8));
    block.append(static_cast<char>(c & 0xFF));
  } else {
    block.append(static_cast<char>(BlockSum(payload)));
  }
  return block;
}

// With CRC a block is 133 or 1029 bytes long, with the sum 132 or 1028.
int BlockLength(char header, bool crc) {
  const int check = crc ? 2 : 1;
  if (header == xm::Soh) {
    return 3 + 128 + check;
  }
  if (header == xm::Stx) {
    return 3 + 1024 + check;
  }
  return 0;
}

std::optional<QByteArray> DecodeBlock(QByteArrayView block, bool crc) {
  const int length = block.isEmpty() ? 0 : BlockLength(block[0], crc);
  if (length == 0 || block.size() != length) {
    return std::nullopt;
  }
  // The casts matter where char is signed: for block 5 the bytes 0x05 and 0xFA must add up to
  // 0xFF, not to a negative number.
  if (static_cast<quint8>(block[1]) + static_cast<quint8>(block[2]) != 0xFF) {
    return std::nullopt;
  }
  const int size = block[0] == xm::Stx ? 1024 : 128;
  const QByteArrayView data = block.sliced(3, size);
  if (crc) {
    const quint16 sent = static_cast<quint16>((static_cast<quint8>(block[3 + size]) << 8) |
                                              static_cast<quint8>(block[4 + size]));
    if (BlockCrc(data) != sent) {
      return std::nullopt;
    }
  } else if (BlockSum(data) != static_cast<quint8>(block[3 + size])) {
    return std::nullopt;
  }
  return data.toByteArray();
}

// The fields are told apart by position alone, so a later one is written only when those before it
// are known. Name "a.txt", size 300 and mtime 8 give "a.txt", NUL, "300 10", NUL, then NULs up to
// 128 bytes.
QByteArray EncodeYmodemHeader(const TFileInfo& info) {
  QByteArray data;
  if (!info.name.isEmpty()) {
    data = info.name.toUtf8();
    data.append('\0');
    if (info.size >= 0) {
      data.append(QByteArray::number(info.size));
      if (info.mtime > 0) {
        data.append(' ');
        data.append(QByteArray::number(info.mtime, 8));
        if (info.mode != 0) {
          data.append(' ');
          data.append(QByteArray::number(info.mode, 8));
        }
      }
    }
  }
  data.append('\0');
  const int size = data.size() <= 128 ? 128 : 1024;
  data.truncate(size);
  data.append(size - data.size(), '\0');
  return data;
}

std::optional<TFileInfo> DecodeYmodemHeader(QByteArrayView data) {
  const qsizetype nul = data.indexOf('\0');
  if (nul < 0) {
    return std::nullopt;
  }
  TFileInfo info;
  info.name = QString::fromUtf8(data.first(nul));
  if (info.name.isEmpty()) {
    return info;
  }
  QByteArrayView rest = data.sliced(nul + 1);
  const qsizetype end = rest.indexOf('\0');
  if (end >= 0) {
    rest = rest.first(end);
  }
  // An empty rest still splits into one empty field; it fails to parse as a number, so the size
  // stays -1. Runs of spaces count as one separator.
  const QList<QByteArray> fields = rest.toByteArray().simplified().split(' ');
  bool ok = false;
  if (fields.size() > 0) {
    const qint64 size = fields[0].toLongLong(&ok, 10);
    if (ok && size >= 0) {
      info.size = size;
    }
  }
  if (fields.size() > 1) {
    const qint64 mtime = fields[1].toLongLong(&ok, 8);
    if (ok && mtime > 0) {
      info.mtime = mtime;
    }
  }
  if (fields.size() > 2) {
    const quint32 mode = fields[2].toUInt(&ok, 8);
    if (ok) {
      info.mode = mode;
    }
  }
  return info;
}

QString ControlName(char byte) {
  switch (byte) {
    case xm::Ack:
      return QStringLiteral("ACK");
    case xm::Nak:
      return QStringLiteral("NAK");
    case xm::Can:
      return QStringLiteral("CAN");
    case xm::Eot:
      return QStringLiteral("EOT");
    case xm::Crc:
      return QStringLiteral("C");
    case xm::G:
      return QStringLiteral("G");
    default:
      return {};
  }
}
