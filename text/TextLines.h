#pragma once
// Line rules shared by the send file and the saved receive log: a carriage return, a line feed, or a
// carriage return followed by a line feed ends a line (a line feed followed by a carriage return ends two),
// a last line without a break still counts, and every line is written followed by CR LF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class TTextCodec;

// The lines of 8-bit text, each followed by CR LF. CR and LF are single bytes that no other character's
// bytes contain in every encoding offered (UTF-8, GB18030, Big5, Latin-1), so the text need not be decoded
// first.
QByteArray WithCrLfBreaks(QByteArrayView text);

// The send box's text for a file's bytes: everything from the first zero byte on is dropped, the rest
// is read in the chosen encoding.
QString SendFileText(const QByteArray& fileBytes, const TTextCodec& codec);

// The saved log's bytes for the receive area's text, in the chosen encoding.
QByteArray SavedLogBytes(const QString& receiveText, const TTextCodec& codec);
