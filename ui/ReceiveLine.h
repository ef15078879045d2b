#pragma once
// The line a received block becomes in the receive area: stamp, " 收到】", " ", payload.

#include <QByteArray>
#include <QString>

// The block as the receive area shows it. Text: the bytes in the locale's 8-bit encoding up to the first
// zero byte, and "00" for a block of nothing but spaces and control bytes. Hex: every byte as a pair.
QString ReceivePayload(const QByteArray& block, bool hex);

QString ReceiveLine(const QString& stamp, const QByteArray& block, bool hex);
