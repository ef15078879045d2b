#pragma once
// What one send puts on the line and how its echo reads: the send box's text or hex, then the line
// ending, then the checksum over all of it.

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

// Text: the box's line breaks become the ending, then the text's bytes. Hex: the bytes the digits spell
// (the box's line breaks only separate them), then the ending if it goes at the end. A checksum follows
// whatever there is to send; nothing to send stays nothing. The echo is the typed text (line breaks as the
// ending in text, as CR LF in hex) followed by what was added to it in hex pairs: after a space in hex,
// in brackets in text. Text goes out in the codec's encoding, and its echo shows what that carried (a
// character the encoding cannot hold as the "?" that went out).
TSendForm FormSend(const QString& typed, bool hex, const TSendOptions& options,
                   const TTextCodec& codec = TTextCodec());
