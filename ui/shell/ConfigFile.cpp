/*
 * Places named files under the user's generic configuration folder and replaces a file's contents
 * through QSaveFile's temporary.
 */
#include "ConfigFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString ConfigFilePath(const QString& name) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tavrel/") + name;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // The first failing step skips the rest; without commit the old file stays, and error must be
  // non-null.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}
