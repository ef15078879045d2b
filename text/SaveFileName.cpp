/*
 * Joins strings into log paths; no folder or file is created here.
 */
#include "SaveFileName.h"

#include <QDir>

QString SaveFileName(const QString& folder, const QDateTime& now) {
  // No separator is added, so `folder` must already end in "/".
  return folder + QStringLiteral("Rec") + now.toString(QStringLiteral("yyMMddHHssmm")) +
         QStringLiteral(".txt");
}

QString SaveFolder(const QString& chosen) {
  return chosen.endsWith(u'/') ? chosen : chosen + u'/';
}

QString DefaultSaveFolder() {
  return SaveFolder(QDir::homePath()) + QStringLiteral("COMRec/");
}
