/*
 * Builds one shared table of message and file dialogs on first use and returns it by reference, so
 * a changed entry serves later callers too.
 */
#include "Dialogs.h"

#include <QFileDialog>

TDialogs& Dialogs() {
  static TDialogs dialogs{
      [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.exec();
      },
      [](QWidget* parent, const QString& title) { return QFileDialog::getExistingDirectory(parent, title); },
      [](QWidget* parent) { return QFileDialog::getOpenFileName(parent); },
  };
  return dialogs;
}
