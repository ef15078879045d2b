#pragma once
// Names of the saved receive logs and of the folder they go to.

#include <QDateTime>
#include <QString>

// folder + "Rec" + yymmddhhssnn + ".txt". Seconds come before minutes: that is the name people's files and
// scripts already rely on, so it stays, even though the names then do not sort in saving order.
QString SaveFileName(const QString& folder, const QDateTime& now);

// A chosen folder as the save folder: with a trailing "/" (the root "/" keeps its only one).
QString SaveFolder(const QString& chosen);

// Where logs go until the user picks a folder: ~/COMRec/.
QString DefaultSaveFolder();
