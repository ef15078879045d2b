#pragma once
// A file that cannot be read or written, as the message the default handler shows: the full path and the
// system's reason.

#include <QFile>
#include <QString>

// Throws std::runtime_error (its message in UTF-8, as every message the handler shows) with `format` ("Cannot
// write file \"%1\". %2") filled with the file's absolute path and its error.
[[noreturn]] void ThrowFileError(const QString& format, const QString& path, const QFile& file);
