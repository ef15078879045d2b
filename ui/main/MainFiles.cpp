// Send file and saved receive log: load a text file into the send box, save the receive area to a
// time-stamped file in a chosen folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <stdexcept>

#include "Application.h"
#include "Dialogs.h"
#include "FileError.h"
#include "LogStamp.h"
#include "ReceiveMemo.h"
#include "SaveFileName.h"
#include "TFrmMain.h"
#include "TextCodec.h"
#include "TextLines.h"

void TFrmMain::BindFiles() {
  connect(Button3, &QPushButton::clicked, this, Guarded([this](bool) { Button3Click(); }));
  connect(Button4, &QPushButton::clicked, this, Guarded([this](bool) { Button4Click(); }));
  connect(Button8, &QPushButton::clicked, this, Guarded([this](bool) { Button8Click(); }));
  connect(Button9, &QPushButton::clicked, this, Guarded([this](bool) { Button9Click(); }));
}

void TFrmMain::Button3Click() {
  const QString name = Dialogs().OpenFileName(this);
  if (!name.isEmpty()) {
    edSendFile->setText(name);
  }
}

// Only a regular file is loaded: a missing name, a folder or a device (which could block the window
// forever) does nothing.
void TFrmMain::Button4Click() {
  const QString name = edSendFile->text();
  if (QFileInfo(name).isFile()) {
    LoadSendFile(name);
  }
}

// The whole file is read before the send box is touched, so a failed read leaves the box as it was.
void TFrmMain::LoadSendFile(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    ThrowFileError(QStringLiteral("Cannot open file \"%1\". %2"), name, file);
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    ThrowFileError(QStringLiteral("Cannot read file \"%1\". %2"), name, file);
  }
  const QString text = SendFileText(bytes, *Codec);
  // A file of many megabytes takes the send box seconds to lay out: show that the window is busy.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Memo2->clear();
  Memo2->setPlainText(text);
  QApplication::restoreOverrideCursor();
}

void TFrmMain::Button8Click() {
  const QString folder = edPath->text();
  if (!QFileInfo(folder).isDir()) {
    // One level only; a folder that cannot be made shows up as the file's failure below.
    QDir().mkdir(folder);
  }
  // The clock of the line stamps, so that a log's name and its last lines tell the same time.
  const QString name = SaveFileName(folder, LogClock()());
  const QByteArray bytes = SavedLogBytes(Memo1->Text(), *Codec);

  QFile file(name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    ThrowFileError(QStringLiteral("Cannot create file \"%1\". %2"), name, file);
  }
  // Unbuffered, so a short write (a full disk) is seen here, and the next write names its reason.
  for (qsizetype written = 0; written < bytes.size();) {
    const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
    if (count <= 0) {
      ThrowFileError(QStringLiteral("Cannot write file \"%1\". %2"), name, file);
    }
    written += count;
  }
  file.close();
  if (file.error() != QFileDevice::NoError) {
    ThrowFileError(QStringLiteral("Cannot write file \"%1\". %2"), name, file);
  }

  Dialogs().MessageBox(this, QMessageBox::Warning, tr("信息"), name + tr("\r\r\t已保存"));
}

void TFrmMain::Button9Click() {
  const QString chosen = Dialogs().ExistingDirectory(this, tr("请选择要保存接收数据的目录"));
  if (!chosen.isEmpty()) {
    edPath->setText(SaveFolder(chosen));
  }
}
