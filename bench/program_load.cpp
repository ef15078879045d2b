// A large send file loaded into the send box with Button4, text and binary: how long the window is busy
// and what it costs in memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "TFrmMain.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

bool WriteFile(const QString& name, qint64 bytes, bool binary) {
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  QRandomGenerator generator(5);
  QByteArray piece(1024 * 1024, Qt::Uninitialized);
  for (qint64 written = 0; written < bytes; written += piece.size()) {
    for (qsizetype i = 0; i < piece.size(); ++i) {
      // Binary has no zero byte, or the load would stop at the first one.
      const qint64 column = (written + i) % 80;
      piece[i] =
          binary ? static_cast<char>(1 + generator.bounded(255)) : (column >= 78 ? "\r\n"[column - 78] : 'A');
    }
    if (file.write(piece) != piece.size()) {
      return false;
    }
  }
  return true;
}

}  // namespace

void RunLoad(TFrmMain& window, qint64 megabytes) {
  QTemporaryDir temp;
  for (const bool binary : {false, true}) {
    const QString name = temp.filePath(binary ? QStringLiteral("send.bin") : QStringLiteral("send.txt"));
    if (!WriteFile(name, megabytes * 1024 * 1024, binary)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
      return;
    }
    window.Memo2->clear();
    QCoreApplication::processEvents();
    const double before = ResidentMb();
    ResetPeakResident();
    window.edSendFile->setText(name);
    QElapsedTimer clock;
    clock.start();
    window.Button4->click();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const QByteArray what =
        "load a " + QByteArray::number(megabytes) + " MB " + (binary ? "binary" : "text") + " send file";
    PrintRow(what, "window busy", Figure("%.1f s", seconds));
    PrintRow(what, "resident peak above before", Figure("%+.0f MB", PeakResidentMb() - before));
    PrintRow(what, "rows in the send box", QByteArray::number(window.Memo2->blockCount()));
    window.Memo2->clear();
    QFile::remove(name);
  }
}
