#pragma once
// Checksums a send can end with, and the test of a received frame that ends with one.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <span>

enum class TChecksum { None, Sum8, Xor8, Crc8, Crc16Modbus, Crc16Xmodem, Crc32 };

// Every choice, in the order the menu offers them.
std::span<const TChecksum> AllChecksums();

// The menu's name of a choice ("无", "SUM8", "CRC-16/MODBUS", ...), also its name in saved files.
QString ChecksumName(TChecksum kind);
// The choice of that name; fallback for a name that is none of them.
TChecksum ChecksumFromName(const QString& name, TChecksum fallback = TChecksum::None);

// The checksum's value over the data (0 for None).
quint32 ChecksumValue(TChecksum kind, QByteArrayView data);

// The bytes the checksum puts on the line, in the order its protocol puts them: CRC-16/MODBUS low byte
// first, CRC-16/XMODEM and CRC-32 high byte first. Empty for None.
QByteArray ChecksumBytes(TChecksum kind, QByteArrayView data);

// True when the frame is longer than its checksum and ends with the checksum of the bytes before it.
bool EndsWithChecksum(TChecksum kind, QByteArrayView frame);
