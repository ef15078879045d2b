// The terminal view under a flood: 20 MB of log-like text and `seq 1 1000000` (6.9 MB), each through the
// log view and then the terminal view, written by a thread of this process into a pseudo-terminal the
// window opens. The terminal view must take at least 70% of the log view's rate, with no UI stall over
// 50 ms (libvterm's damage is only marked; the view repaints once a frame).
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <atomic>
#include <cstdio>
#include <thread>

#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TerminalMenu.h"
#include "TerminalView.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr double kMb = 1024.0 * 1024.0;

struct TViewFigures {
  bool ran = false;
  double seconds = 0;
  qint64 stallMs = 0;
  qint64 stallBusyMs = 0;
};

QByteArray LogText(qint64 bytes) {
  QByteArray text;
  text.reserve(bytes + 128);
  for (qint64 i = 0; text.size() < bytes; ++i) {
    text += "[" + QByteArray::number(1000 + i % 9000) + "." + QByteArray::number(100 + i % 900) +
            "] \x1b[32mINFO\x1b[0m sensor " + QByteArray::number(i % 64) +
            ": value=" + QByteArray::number((i * 7919) % 100000) + " status=ok\r\n";
  }
  text.truncate(bytes);
  return text;
}

QByteArray Seq(int last) {
  QByteArray text;
  for (int i = 1; i <= last; ++i) {
    text += QByteArray::number(i) + '\n';
  }
  return text;
}

// Opens a raw pseudo-terminal, lets the window open its slave, writes `bytes` from a thread and times the
// window from its first block until it has counted them all.
TViewFigures Run(TFrmMain& window, const QByteArray& bytes, bool terminal) {
  TViewFigures f;
  int master = -1;
  int slave = -1;
  char name[256] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "openpty failed\n");
    return f;
  }
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  ::close(slave);
  window.TerminalChoice->ShowTerminal(terminal);
  window.Memo1->Clear();
  window.Terminal->Clear();
  window.Button5->click();
  window.cbAutoClean->setChecked(true);
  window.ComboBox1->setEditText(QString::fromLocal8Bit(name));
  QElapsedTimer clock;
  const auto show = window.Comm1->OnReceiveData;
  window.Comm1->OnReceiveData = [&](QObject* sender, const char* buffer, std::uint16_t length) {
    if (!clock.isValid()) {
      clock.start();
    }
    show(sender, buffer, length);
  };
  window.btnSwitch->click();
  if (!window.PortOpen) {
    window.Comm1->OnReceiveData = show;
    ::close(master);
    return f;
  }
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    for (qsizetype at = 0; at < bytes.size() && !stop;) {
      const ssize_t n = ::write(master, bytes.constData() + at,
                                static_cast<size_t>(std::min<qsizetype>(65536, bytes.size() - at)));
      if (n > 0) {
        at += n;
      } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
        break;
      }
    }
  });
  TStallMeter stalls;
  stalls.Start();
  // The terminal view takes received text in slices: it is done when nothing waits for its screen.
  f.ran =
      WaitFor([&] { return window.RxCount >= bytes.size() && window.Terminal->Waiting() == 0; }, 600 * 1000);
  f.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  stalls.Stop();
  f.stallMs = stalls.WorstMs();
  f.stallBusyMs = stalls.WorstBusyMs();
  stop = true;
  window.btnSwitch->click();
  QCoreApplication::processEvents();
  writer.join();
  ::close(master);
  window.Comm1->OnReceiveData = show;
  return f;
}

void Compare(TFrmMain& window, const QByteArray& name, const QByteArray& bytes) {
  const TViewFigures log = Run(window, bytes, false);
  const TViewFigures terminal = Run(window, bytes, true);
  window.TerminalChoice->ShowTerminal(false);
  const double mb = static_cast<double>(bytes.size()) / kMb;
  const double logRate = log.ran && log.seconds > 0 ? mb / log.seconds : 0;
  const double terminalRate = terminal.ran && terminal.seconds > 0 ? mb / terminal.seconds : 0;
  PrintRow(name + ", log view", "MB/s taken in", Figure("%.1f", logRate));
  PrintRow(name + ", log view", "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(log.stallMs),
                  static_cast<long long>(log.stallBusyMs)));
  const QByteArray target = Figure(">= %.1f", 0.7 * logRate);
  PrintRow(name + ", terminal view", "MB/s taken in (70% of log view)",
           Figure("%.1f (%.0f%%)", terminalRate, logRate > 0 ? 100 * terminalRate / logRate : 0),
           target.constData(), terminal.ran && terminalRate >= 0.7 * logRate);
  PrintRow(name + ", terminal view", "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(terminal.stallMs),
                  static_cast<long long>(terminal.stallBusyMs)),
           "<= 50 ms", terminal.ran && terminal.stallMs <= 50);
}

}  // namespace

void RunFloodTerminal(TFrmMain& window, qint64 megabytes) {
  Compare(window, "terminal flood, log-like text, " + QByteArray::number(megabytes) + " MB",
          LogText(megabytes * 1024 * 1024));
  Compare(window, "terminal flood, seq 1 1000000 (6.9 MB)", Seq(1000000));
}
