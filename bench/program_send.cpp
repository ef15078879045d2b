// Sending a megabyte from the send box, as text and as hex text: from the click until the far side of the
// pseudo-terminal has every byte, read there by a thread of its own while the window runs on.
#include <poll.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <atomic>
#include <cstdio>
#include <thread>

#include "HexText.h"
#include "Pty.h"
#include "ReceiveMemo.h"
#include "TFrmMain.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

struct TSendFigures {
  double clickSeconds = 0;  // the UI thread inside the click
  double allSeconds = 0;    // until the far side has everything
  qint64 arrived = 0;
  qint64 counted = 0;
};

TSendFigures Send(TFrmMain& window, const QString& box, bool hex) {
  TSendFigures f;
  TPty pty;
  window.ComboBox1->setEditText(pty.SlavePath());
  window.btnSwitch->click();
  if (!window.PortOpen) {
    return f;
  }
  window.Memo1->Clear();
  window.Button5->click();
  window.cbsendHex->setChecked(hex);
  window.Memo2->setPlainText(box);

  std::atomic<qint64> arrived{0};
  std::atomic<qint64> expected{-1};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    char buffer[65536];
    while (!stop && (expected < 0 || arrived < expected)) {
      pollfd p{pty.Master(), POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        const ssize_t n = ::read(pty.Master(), buffer, sizeof buffer);
        if (n > 0) {
          arrived += n;
        }
      }
    }
  });
  QElapsedTimer clock;
  clock.start();
  window.btnSend->click();
  f.clickSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  expected = window.TxCount;
  WaitFor([&] { return arrived >= expected; }, 600000);
  f.allSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  stop = true;
  reader.join();
  f.arrived = arrived;
  f.counted = window.TxCount;
  window.btnSwitch->click();
  window.cbsendHex->setChecked(false);
  return f;
}

void Report(const char* what, const TSendFigures& f, qint64 bytes) {
  const QByteArray name = QByteArray("send ") + what;
  PrintRow(name, "until the far side has it all", Figure("%.3f s", f.allSeconds));
  PrintRow(name, "UI thread inside the click", Figure("%.3f s", f.clickSeconds));
  const bool whole = f.arrived == bytes && f.counted == bytes;
  PrintRow(name, "bytes arrived = TxCount", QByteArray::number(f.arrived), "equal", whole);
}

}  // namespace

void RunSend(TFrmMain& window, qint64 megabytes) {
  const qint64 bytes = megabytes * 1024 * 1024;
  // Text: lines of 62 characters; the box's line feeds go out as CR LF, 64 bytes a line.
  QString text;
  const QString line = QString(62, u'x');
  for (qint64 i = 0; i < bytes / 64; ++i) {
    text += line;
    text += u'\n';
  }
  Report((QByteArray::number(megabytes) + " MB of text").constData(), Send(window, text, false), bytes);

  QByteArray binary(bytes, Qt::Uninitialized);
  QRandomGenerator generator(11);
  for (qint64 i = 0; i < bytes; ++i) {
    binary[i] = static_cast<char>(generator.bounded(256));
  }
  Report((QByteArray::number(megabytes) + " MB as hex text").constData(),
         Send(window, QString::fromLatin1(BytesToHexText(binary)), true), bytes);
}
