#pragma once
// Bytes as spaced hexadecimal ("12 34 FF") and back.

#include <QByteArray>
#include <QString>

// Each byte as two upper-case digits, pairs joined by one space; nothing for nothing.
QByteArray BytesToHexText(const QByteArray& bytes);

// The same pairs appended to a text, without a byte string in between.
void AppendHexText(QString& text, const QByteArray& bytes);

// Reads hex digits left to right: two adjacent digits make a byte, a lone digit makes a byte of its own,
// and anything that is not a hex digit separates. Never fails.
QByteArray HexTextToBytes(const QByteArray& text);
