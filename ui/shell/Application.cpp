#include "Application.h"

#include <QCoreApplication>

#include "Dialogs.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The name, not the display name: Qt would append a display name to every window title.
  setApplicationName(QString::fromUtf8(kApplicationTitle));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    HandleException(error);
  }
  return false;
}

QString ExceptionMessageText(const QString& message) {
  // A second line (the system's reason) is shown as it stands; the first one is the message.
  const qsizetype lineEnd = message.indexOf(u'\n');
  const QString first = lineEnd < 0 ? message : message.left(lineEnd);
  const QString rest = lineEnd < 0 ? QString() : message.mid(lineEnd);
  if (!first.isEmpty() && first.back() > QChar(u'.')) {
    return first + u'.' + rest;
  }
  return message;
}

void HandleException(const std::exception& error) {
  const QString title = QCoreApplication::translate("TFrmMain", kApplicationTitle);
  Dialogs().MessageBox(QApplication::activeWindow(), QMessageBox::Critical, title,
                       ExceptionMessageText(QString::fromUtf8(error.what())));
}
