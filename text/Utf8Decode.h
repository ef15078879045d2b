#pragma once
// UTF-8 bytes as text, every byte that is not part of a whole, valid character (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF) becoming one U+FFFD: what Qt's decoder gives, at several
// times its speed on bytes that are mostly not UTF-8 (random bytes read as text).

#include <QByteArrayView>
#include <QString>

QString DecodeUtf8(QByteArrayView bytes);
