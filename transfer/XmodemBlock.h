#pragma once
// The X/YMODEM block on the line: SOH or STX, the block number and its complement, the data, then the
// 8-bit sum or the CRC-16/XMODEM (high byte first). And YMODEM's block 0, the file header.

#include "TransferTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The 8-bit sum and CRC-16/XMODEM of a block's data.
quint8 BlockSum(QByteArrayView data);
quint16 BlockCrc(QByteArrayView data);

// The whole block: data shorter than blockSize (128 or 1024) is padded with `pad` (0x1A for file data,
// NUL for a YMODEM header).
QByteArray EncodeBlock(quint8 number, QByteArrayView data, int blockSize, bool crc, char pad = xm::Sub);

// Bytes of a whole block that starts with `header` (SOH or STX); 0 for any other byte.
int BlockLength(char header, bool crc);

// A block's data when `block` (BlockLength bytes) has a matching complement and check.
std::optional<QByteArray> DecodeBlock(QByteArrayView block, bool crc);

// YMODEM's header block data: name NUL, then "size mtime mode" in decimal, octal, octal. An empty info
// (no name) is the batch's closing header. 128 bytes, or 1024 when the name is long.
QByteArray EncodeYmodemHeader(const TFileInfo& info);
// The file a header names (empty name: end of batch). Fields it lacks stay unknown; nullopt when the data
// has no NUL after the name.
std::optional<TFileInfo> DecodeYmodemHeader(QByteArrayView data);
