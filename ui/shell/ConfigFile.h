#pragma once
// Lists the windows keep as files of their own in the user's configuration folder (the quick-send list,
// the auto-reply rules).

#include <QByteArray>
#include <QString>

// $XDG_CONFIG_HOME/tavrel/<name>
QString ConfigFilePath(const QString& name);

// Written whole or not at all (a crash leaves the previous file), into a folder made when it is missing;
// false with the reason when it cannot be.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* error);
