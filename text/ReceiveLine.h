#pragma once
// The line a received block becomes in the receive area: stamp, " 收到】", " ", payload.

#include <QByteArray>
#include <QString>

class TTextCodec;

// The block as the receive area shows it. Text: every byte, zero bytes included, read by the stream's
// codec (which keeps a character cut off at the end for the next block), and "00" for a block of nothing
// but spaces and control bytes. Hex: every byte as a pair; the codec is not used.
QString ReceivePayload(const QByteArray& block, bool hex, TTextCodec& codec);

QString ReceiveLine(const QString& stamp, const QByteArray& block, bool hex, TTextCodec& codec);
