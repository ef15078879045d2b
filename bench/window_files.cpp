// The window's file features at size: saving a full receive area (automatic clearing off, a long
// session) and loading a large send file, through the real TFrmMain's buttons (offscreen). Prints the
// time, MB/s and the growth of resident memory for each, and checks the saved size.
//
//   QT_QPA_PLATFORM=offscreen tavrel-bench-files [--lines N] [--send-mb N]
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application.h"
#include "Dialogs.h"
#include "ReceiveMemo.h"
#include "TFrmMain.h"

namespace {

double ResidentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) {
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
  }
  return 0;
}

long Option(int argc, char** argv, const char* name, long fallback) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) {
      return std::strtol(argv[i + 1], nullptr, 10);
    }
  }
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  const long lines = Option(argc, argv, "--lines", 200000);
  const long sendMb = Option(argc, argv, "--send-mb", 8);
  QTemporaryDir temp;
  QString confirmed;
  Dialogs().MessageBox = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
    confirmed = text;
  };

  TFrmMain window;
  window.show();

  // A long session's receive area: stamped lines with Chinese captions and a payload.
  for (long i = 0; i < lines; ++i) {
    window.Memo1->AppendLine(
        QStringLiteral("【2018-08-08 14:05:09 收到】 I (%1) sensor: t=%2 adc=%3 status OK")
            .arg(i * 37)
            .arg(20 + i % 17)
            .arg(i * 7919 % 4096));
  }
  window.edPath->setText(temp.path() + u'/');
  double before = ResidentMb();
  QElapsedTimer clock;
  clock.start();
  window.Button8->click();
  const double saveSeconds = clock.nsecsElapsed() / 1e9;
  const QStringList logs = QDir(temp.path()).entryList({QStringLiteral("Rec*.txt")}, QDir::Files);
  if (logs.size() != 1 || confirmed.isEmpty()) {
    std::fprintf(stderr, "save failed: %s\n", confirmed.toLocal8Bit().constData());
    return 1;
  }
  const double savedMb = QFileInfo(temp.path() + u'/' + logs.front()).size() / 1048576.0;
  std::printf("save: %ld lines, %.1f MB in %.3f s (%.0f MB/s), resident +%.0f MB\n", lines, savedMb,
              saveSeconds, savedMb / saveSeconds, ResidentMb() - before);

  // A large send file of CR LF lines.
  const QString sendName = temp.path() + QStringLiteral("/send.txt");
  {
    QFile file(sendName);
    if (!file.open(QIODevice::WriteOnly)) {
      return 1;
    }
    const QByteArray line = QByteArray(78, 'A') + "\r\n";
    for (long written = 0; written < sendMb * 1048576; written += line.size()) {
      file.write(line);
    }
  }
  window.edSendFile->setText(sendName);
  before = ResidentMb();
  clock.restart();
  window.Button4->click();
  const double loadSeconds = clock.nsecsElapsed() / 1e9;
  std::printf("load: %ld MB in %.3f s (%.0f MB/s), %d rows in the send box, resident +%.0f MB\n", sendMb,
              loadSeconds, sendMb / loadSeconds, window.Memo2->blockCount(), ResidentMb() - before);
  return 0;
}
