#pragma once
// Line rules shared by the send file and the saved receive log: a carriage return, a line feed, or a
// carriage return followed by a line feed ends a line (a line feed followed by a carriage return ends two),
// a last line without a break still counts, and every line is written followed by CR LF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The lines of 8-bit text, each followed by CR LF. CR and LF are single bytes in the locale's 8-bit
// encodings (UTF-8 and the legacy ones alike), so the text need not be decoded first.
QByteArray WithCrLfBreaks(QByteArrayView text);

// The send box's text for a file's bytes: everything from the first zero byte on is dropped, the rest
// is read in the locale's 8-bit encoding.
QString SendFileText(const QByteArray& fileBytes);

// The saved log's bytes for the receive area's text, in the locale's 8-bit encoding.
QByteArray SavedLogBytes(const QString& receiveText);
