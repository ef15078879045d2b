// The whole window under a flood: the real TFrmMain (offscreen) opens a pseudo-terminal whose far side is
// written as fast as it will take bytes, in text and hex display, with automatic clearing on and off.
// Prints MB/s, blocks/s, CPU per MB, memory and the UI thread's longest stall (a timer measuring its own
// lateness), and checks that RxCount equals what was written. A second part appends a million lines with
// automatic clearing off and compares the last tenth's speed with the first's.
//
//   QT_QPA_PLATFORM=offscreen tavrel-bench-window [--mb N] [--off-mb N] [--soak-mb N] [--lines N]
//   [--handler-only]
#include <sys/resource.h>
#include <time.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "Application.h"
#include "Dialogs.h"
#include "Pty.h"
#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmMain.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory now, in MB.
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

// What a device under test prints: log lines of varying length.
QByteArray TextLoad(qsizetype size) {
  QByteArray load;
  load.reserve(size + 128);
  for (int i = 0; load.size() < size; ++i) {
    load += "I (" + QByteArray::number(i * 37) + ") sensor: t=" + QByteArray::number(20 + i % 17) +
            " adc=" + QByteArray::number(i * 7919 % 4096) + " status OK\r\n";
  }
  load.resize(size);
  return load;
}

// Every byte value except XON and XOFF: the port opens with software flow control on (the component's
// defaults), so the line itself takes those two out of the stream.
QByteArray BinaryLoad(qsizetype size) {
  QByteArray load(size, Qt::Uninitialized);
  QRandomGenerator generator(7);
  for (qsizetype i = 0; i < size; ++i) {
    char byte = static_cast<char>(generator.bounded(256));
    if (byte == 0x11 || byte == 0x13) {
      byte = 0x12;
    }
    load[i] = byte;
  }
  return load;
}

// The UI thread's longest wait beyond its timer's period, and how much of that wait the thread spent
// running (the rest it was runnable or asleep: other programs on the machine, or the kernel).
class TStallMeter {
 public:
  TStallMeter() {
    timer_.setInterval(kPeriodMs);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 late = clock_.restart() - kPeriodMs;
      const double cpu = ThreadCpuSeconds();
      if (late > worst_) {
        worst_ = late;
        worstCpuMs_ = (cpu - lastCpu_) * 1000.0;
      }
      lastCpu_ = cpu;
    });
  }
  void Start() {
    worst_ = 0;
    worstCpuMs_ = 0;
    lastCpu_ = ThreadCpuSeconds();
    clock_.start();
    timer_.start();
  }
  qint64 Stop() {
    timer_.stop();
    return worst_;
  }
  double WorstCpuMs() const { return worstCpuMs_; }

 private:
  static constexpr int kPeriodMs = 5;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 worst_ = 0;
  double worstCpuMs_ = 0;
  double lastCpu_ = 0;
};

// Runs the event loop until the condition holds or the time is up; unlike a test wait it never sleeps
// between checks, so the window gets the whole thread.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) {
      loop.quit();
    }
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  check.start(2);
  if (!done()) {
    loop.exec();
  }
  return done();
}

struct TResult {
  double seconds = 0;
  qint64 blocks = 0;
  qint64 counted = 0;
  qint64 stallMs = 0;
  double stallCpuMs = 0;
  double cpu = 0;
  double residentMb = 0;
};

// Writes `size` bytes: `pattern` over and over, so that the benchmark's own memory stays small beside the
// window's.
TResult Flood(TFrmMain& window, const QByteArray& pattern, qint64 size, bool hex, bool autoClean) {
  TPty pty;
  window.Memo1->Clear();
  window.Button5->click();
  window.cbRecHex->setChecked(hex);
  window.cbAutoClean->setChecked(autoClean);
  window.ComboBox1->setEditText(pty.SlavePath());
  window.btnSwitch->click();
  if (!window.PortOpen) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(pty.SlavePath()));
    std::exit(1);
  }
  TResult result;
  auto handler = window.Comm1->OnReceiveData;
  window.Comm1->OnReceiveData = [&](QObject* sender, const char* buffer, std::uint16_t length) {
    ++result.blocks;
    handler(sender, buffer, length);
  };

  TStallMeter stalls;
  stalls.Start();
  const double cpuBefore = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  std::atomic<bool> written{false};
  std::thread feeder([&] {
    constexpr qsizetype kPiece = 64 * 1024;
    for (qint64 at = 0, length = 0; at < size; at += length) {
      const qsizetype offset = static_cast<qsizetype>(at % pattern.size());
      length = std::min<qint64>({kPiece, pattern.size() - offset, size - at});
      if (!pty.Write(QByteArray::fromRawData(pattern.constData() + offset, length))) {
        std::fprintf(stderr, "write failed\n");
        break;
      }
    }
    written = true;
  });
  const bool done = RunUntil([&] { return window.RxCount >= size; }, 600000);
  result.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  result.cpu = CpuSeconds() - cpuBefore;
  result.stallMs = stalls.Stop();
  result.stallCpuMs = stalls.WorstCpuMs();
  feeder.join();
  if (!done) {
    std::fprintf(stderr, "timed out with %lld of %lld bytes\n", static_cast<long long>(window.RxCount),
                 static_cast<long long>(size));
  }
  // Anything late would still be counted: let the queue drain before the final figure.
  RunUntil([] { return false; }, 200);
  result.counted = window.RxCount;
  result.residentMb = ResidentMb();
  window.Comm1->OnReceiveData = handler;
  window.btnSwitch->click();
  return result;
}

// Appends `lines` short blocks straight through the window's receive handler with automatic clearing off
// and returns the seconds each tenth took.
std::vector<double> AppendTenths(TFrmMain& window, qint64 lines) {
  window.Memo1->Clear();
  window.cbRecHex->setChecked(false);
  window.cbAutoClean->setChecked(false);
  const QByteArray block = "I (123456) sensor: t=21 adc=2047 status OK";
  std::vector<double> tenths;
  const qint64 tenth = std::max<qint64>(1, lines / 10);
  QElapsedTimer clock;
  for (int part = 0; part < 10; ++part) {
    clock.start();
    for (qint64 i = 0; i < tenth; ++i) {
      window.Comm1->OnReceiveData(window.Comm1, block.constData(), static_cast<std::uint16_t>(block.size()));
    }
    tenths.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    QCoreApplication::processEvents();  // paint as a running program would
  }
  return tenths;
}

// The receive handler alone, fed 2048-byte blocks straight from the test: the window's own share, in MB per
// second of the UI thread's CPU time (the figure other programs on the machine do not disturb).
double HandlerMbPerSecond(TFrmMain& window, const QByteArray& load, bool hex) {
  window.Memo1->Clear();
  window.cbRecHex->setChecked(hex);
  window.cbAutoClean->setChecked(true);
  const double start = ThreadCpuSeconds();
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    for (qsizetype at = 0; at + 2048 <= load.size(); at += 2048) {
      window.Comm1->OnReceiveData(window.Comm1, load.constData() + at, 2048);
      if ((at / 2048) % 64 == 0) {
        QCoreApplication::processEvents();
      }
    }
  }
  return kRounds * static_cast<double>(load.size()) / (1024.0 * 1024.0) / (ThreadCpuSeconds() - start);
}

qint64 Option(const QStringList& arguments, const QString& name, qint64 fallback) {
  const qsizetype at = arguments.indexOf(name);
  return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toLongLong() : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const qint64 megabytes = Option(arguments, QStringLiteral("--mb"), 100);
  const qint64 offMegabytes = Option(arguments, QStringLiteral("--off-mb"), 20);
  const qint64 soakMegabytes = Option(arguments, QStringLiteral("--soak-mb"), 0);
  const qint64 lines = Option(arguments, QStringLiteral("--lines"), 1000000);
  Dialogs().MessageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  };

  TFrmMain window;
  if (const qint64 backlog = Option(arguments, QStringLiteral("--backlog-kb"), 0); backlog > 0) {
    window.Comm1->SetReceiveLimit(backlog * 1024);
  }
  window.show();
  RunUntil([&] { return window.isVisible(); }, 5000);

  const QByteArray text = TextLoad(4 * 1024 * 1024);
  const QByteArray binary = BinaryLoad(4 * 1024 * 1024);
  {
    std::printf(
        "receive handler alone, automatic clearing on: text %.1f MB/s, hex %.1f MB/s (per UI-thread CPU "
        "second)\n",
        HandlerMbPerSecond(window, text, false), HandlerMbPerSecond(window, binary, true));
    std::fflush(stdout);
  }
  if (arguments.contains(QStringLiteral("--handler-only"))) {
    return 0;
  }
  std::printf("%-6s %-10s %8s %8s %10s %9s %9s %9s %9s %s\n", "mode", "autoclean", "MB", "MB/s", "blocks/s",
              "CPU s/MB", "stall ms", "(running)", "RSS MB", "bytes");
  struct TScenario {
    bool hex;
    bool autoClean;
    qint64 mb;
  };
  const TScenario scenarios[] = {{false, true, megabytes},
                                 {true, true, megabytes},
                                 {false, false, offMegabytes},
                                 {true, false, offMegabytes}};
  bool allCounted = true;
  const qint64 only = Option(arguments, QStringLiteral("--scenario"), -1);
  for (const TScenario& s : scenarios) {
    if (only >= 0 && &s - scenarios != only) {
      continue;
    }
    const qsizetype size = s.mb * 1024 * 1024;
    const TResult r = Flood(window, s.hex ? binary : text, size, s.hex, s.autoClean);
    const double mb = static_cast<double>(size) / (1024.0 * 1024.0);
    const bool counted = r.counted == size;
    allCounted = allCounted && counted;
    std::printf("%-6s %-10s %8.0f %8.1f %10.0f %9.3f %9lld %9.0f %9.0f %s\n", s.hex ? "hex" : "text",
                s.autoClean ? "on" : "off", mb, mb / r.seconds, static_cast<double>(r.blocks) / r.seconds,
                r.cpu / mb, static_cast<long long>(r.stallMs), r.stallCpuMs, r.residentMb,
                counted ? "all counted" : "LOST OR EXTRA");
    std::fflush(stdout);
    window.Memo1->Clear();
  }

  if (soakMegabytes > 0) {
    window.Memo1->Clear();
    RunUntil([] { return false; }, 500);
    const double idleMb = ResidentMb();
    // Memory across a long run with automatic clearing on: resident size against the idle figure.
    double peak = 0;
    for (qint64 done = 0; done < soakMegabytes; done += 64) {
      Flood(window, (done / 64) % 2 == 1 ? binary : text, 64 * 1024 * 1024, (done / 64) % 2 == 1, true);
      peak = std::max(peak, ResidentMb());
    }
    std::printf("soak: %lld MB with automatic clearing, idle %.0f MB, peak %.0f MB (+%.0f)\n",
                static_cast<long long>(soakMegabytes), idleMb, peak, peak - idleMb);
  }

  const std::vector<double> tenths = AppendTenths(window, lines);
  std::printf(
      "append %lld lines, automatic clearing off: first tenth %.3f s, last tenth %.3f s (x%.2f), "
      "%lld rows, RSS %.0f MB\n",
      static_cast<long long>(lines), tenths.front(), tenths.back(), tenths.back() / tenths.front(),
      static_cast<long long>(window.Memo1->DisplayedRows()), ResidentMb());
  return allCounted ? 0 : 1;
}
