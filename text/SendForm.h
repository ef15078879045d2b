#pragma once
// What one send puts on the line and how its echo reads: text goes out as its payload, the checksum over
// the payload, then the line ending; hex as the bytes it spells and their checksum, never a line ending.

#include <QByteArray>
#include <QString>

#include "Checksum.h"
#include "LineEnding.h"
#include "TextCodec.h"

struct TSendOptions {
  TLineEnding ending = TLineEnding::CrLf;
  bool endingAtEnd = false;  // also after the last line
  TChecksum checksum = TChecksum::None;
  bool operator==(const TSendOptions&) const = default;
};

struct TSendForm {
  QByteArray bytes;  // what goes out
  QString echo;      // the echo line's payload
};

// Text: the box's inner line breaks become the ending; a line break that closes the text, or with
// endingAtEnd one added after the last line, is the closing ending. The checksum covers the payload before
// it and goes between the two. Hex: the bytes the digits spell (the box's line breaks only separate them)
// and their checksum; a hex text spells every byte, so no ending is added. Nothing to send stays nothing.
// The echo is the typed text (line breaks as the ending in text, as CR LF in hex) with the checksum's hex
// pairs in place: after a space in hex, in brackets before the closing ending in text. Text goes out in
// the codec's encoding, and its echo shows what that carried (a character the encoding cannot hold as
// the "?" that went out).
TSendForm FormSend(const QString& typed, bool hex, const TSendOptions& options,
                   const TTextCodec& codec = TTextCodec());

// The order a send's parts go out in, for the send box and the quick-send window:
// "发送顺序：内容 → CRC-16/MODBUS → 行尾 CR LF", or for hex "发送顺序：字节 →
// CRC-16/MODBUS（十六进制不加行尾）".
QString SendOrderText(const TSendOptions& options, bool hex);
