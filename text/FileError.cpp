/*
 * Throws a runtime_error, filling both placeholders at once so a %2 in the path stays literal.
 */
#include "FileError.h"

#include <QFileInfo>
#include <stdexcept>

void ThrowFileError(const QString& format, const QString& path, const QFile& file) {
  throw std::runtime_error(format.arg(QFileInfo(path).absoluteFilePath(), file.errorString()).toStdString());
}
