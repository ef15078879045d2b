#pragma once
// Line rules shared by the send file and the saved receive log: a carriage return, a line feed, or a
// carriage return followed by a line feed ends a line (a line feed followed by a carriage return ends two).

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of `text`; a last line without a break still counts, an empty text has none.
QStringList SplitLines(const QString& text);

// The send box's text for a file's bytes: everything from the first zero byte on is dropped, the rest
// is read in the locale's 8-bit encoding and every line is followed by CR LF.
QString SendFileText(const QByteArray& fileBytes);

// The saved log's bytes for the receive area's text: every line followed by CR LF, in the locale's 8-bit
// encoding.
QByteArray SavedLogBytes(const QString& receiveText);
