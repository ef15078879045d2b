#pragma once
// The line a received block becomes in the receive area: stamp, " 收到】", " ", payload.

#include <QByteArray>
#include <QString>
#include <vector>

#include "EscapeReader.h"

class TTextCodec;

// The block as the receive area shows it. Text: every byte, zero bytes included, read by the stream's
// codec (which keeps a character cut off at the end for the next block), and "00" for a block of nothing
// but spaces and control bytes. Hex: every byte as a pair; the codec is not used.
QString ReceivePayload(const QByteArray& block, bool hex, TTextCodec& codec);

QString ReceiveLine(const QString& stamp, const QByteArray& block, bool hex, TTextCodec& codec);

// A text line with its escape sequences read: what the area shows, its styles (runs over the whole line,
// stamp included), and the line as it arrived when that differs (received is null otherwise).
struct TReceivedLine {
  QString shown;
  std::vector<TStyleRun> runs;
  QString received;
};

// The text line of a block, its payload read by the codec and then by the escape reader (zero bytes
// included, as in ReceivePayload).
TReceivedLine ReadReceiveLine(const QString& stamp, const QByteArray& block, TTextCodec& codec,
                              TEscapeReader& reader);

// Adds plain text (a checksum mark) at the end of the line, in both its forms.
void AppendPlain(TReceivedLine& line, const QString& text);
