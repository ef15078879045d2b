#pragma once
// What the send box turns into: the bytes that go out and the echo line that shows them.

#include <QByteArray>
#include <QString>

class TTextCodec;

// The send box's text with every line break as CR LF (the box itself keeps bare line feeds).
QString WithCrLf(const QString& text);

// The bytes a text-mode send puts on the line: the text in the chosen encoding, breaks as CR LF.
QByteArray TextToSendBytes(const QString& text, const TTextCodec& codec);

// stamp, " 发送】", " ", then the typed text as it stands in the send box.
QString EchoLine(const QString& stamp, const QString& typed);
