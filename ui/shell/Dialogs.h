#pragma once
// The one seam through which the windows ask the user something; tests replace the functions.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TDialogs {
  std::function<void(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)>
      MessageBox;
  std::function<QString(QWidget* parent, const QString& title)> ExistingDirectory;  // empty: cancelled
  std::function<QString(QWidget* parent)> OpenFileName;                             // empty: cancelled
  // A file to write, starting at `name`; empty: cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& name, const QString& filter)>
      SaveFileName;
  // Files to read, several at once; empty: cancelled.
  std::function<QStringList(QWidget* parent, const QString& title, const QString& folder)> OpenFileNames;
  // A file to read, of the kinds in `filter` ("JSON (*.json);;…"); empty: cancelled.
  std::function<QString(QWidget* parent, const QString& title, const QString& filter)> OpenFileNameOf;
};

// The process's dialogs; real Qt dialogs until a test swaps them.
TDialogs& Dialogs();
