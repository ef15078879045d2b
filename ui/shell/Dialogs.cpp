/*
 * Builds the set of dialog functions on the first call and hands out the same one by reference
 * from then on, so that a function assigned into it is the one later callers reach. Each of these
 * holds its caller until the user has closed the dialog.
 */
#include "Dialogs.h"

#include <QFileDialog>

TDialogs& Dialogs() {
  static TDialogs dialogs{
      [](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        // A carriage return breaks the line in the box, as the messages are written for.
        QString shown = text;
        // The pair goes first: with lone returns replaced first, "a\r\nb" would become "a\n\nb"
        // and show an empty line.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        QMessageBox box(icon, title, shown, QMessageBox::Ok, parent);
        box.exec();
      },
      [](QWidget* parent, const QString& title) { return QFileDialog::getExistingDirectory(parent, title); },
      [](QWidget* parent) { return QFileDialog::getOpenFileName(parent); },
      [](QWidget* parent, const QString& title, const QString& name, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, title, name, filter);
      },
      [](QWidget* parent, const QString& title, const QString& folder) {
        return QFileDialog::getOpenFileNames(parent, title, folder);
      },
      [](QWidget* parent, const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, {}, filter);
      },
  };
  return dialogs;
}
