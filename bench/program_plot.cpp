// The plot window live: 1,000 lines a second with 8 values each through the window's port, with the plot
// open beside the receive area.
#include <time.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "PlotView.h"
#include "PlotWindow.h"
#include "Pty.h"
#include "TFrmMain.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

constexpr int kLinesPerSecond = 1000;
constexpr int kValues = 8;

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

QByteArray Line(qint64 number) {
  QByteArray line;
  for (int value = 0; value < kValues; ++value) {
    line += "ch" + QByteArray::number(value) + '=' +
            QByteArray::number(std::sin(static_cast<double>(number) / (50.0 + value * 20)) * (value + 1), 'f',
                               4) +
            (value + 1 < kValues ? " " : "\r\n");
  }
  return line;
}

}  // namespace

void RunPlot(TFrmMain& window, qint64 seconds) {
  TPty pty;
  window.cbAutoClean->setChecked(true);
  window.ComboBox1->setEditText(pty.SlavePath());
  window.findChild<QAction*>(QStringLiteral("ActionPlot"))->trigger();
  TPlotWindow* plot = window.PlotWindow;
  plot->ActionTimeAxis->setChecked(false);
  WaitFor([&] { return plot->isVisible(); });
  window.btnSwitch->click();
  if (!window.PortOpen) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(pty.SlavePath()));
    return;
  }
  // The first line may be cut by the opening: a line break first, then the numbered lines.
  pty.Write("\r\n");
  const qint64 lines = seconds * kLinesPerSecond;

  // How far the newest drawn sample is behind the newest received one, looked at between frames.
  qint64 worstLag = 0;
  QTimer lagProbe;
  QObject::connect(&lagProbe, &QTimer::timeout, [&] {
    if (plot->Data().Samples() > 0) {
      worstLag = std::max(worstLag, plot->Data().Samples() - 1 - static_cast<qint64>(plot->Shown().right()));
    }
  });
  TStallMeter stalls;
  const qint64 framesBefore = plot->Frames();
  const double cpuBefore = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  stalls.Start();
  lagProbe.start(100);
  std::atomic<bool> stop{false};
  std::atomic<bool> fed{false};
  std::thread feeder([&] {
    // Paced by the clock: each round writes the lines due so far.
    qint64 sent = 0;
    while (sent < lines && !stop) {
      const qint64 due = std::min(lines, clock.elapsed() * kLinesPerSecond / 1000);
      QByteArray batch;
      for (; sent < due; ++sent) {
        batch += Line(sent);
      }
      if (!batch.isEmpty() && !pty.Write(batch)) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fed = true;
  });
  const bool all =
      WaitFor([&] { return plot->Data().Samples() >= lines; }, static_cast<int>(seconds * 1000 + 60000));
  const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  const double cpu = CpuSeconds() - cpuBefore;
  const qint64 frames = plot->Frames() - framesBefore;
  stalls.Stop();
  lagProbe.stop();
  stop = true;
  // The window keeps reading, so that a feeder waiting for room in the port can finish.
  WaitFor([&] { return fed.load(); }, 60000);
  feeder.join();
  window.btnSwitch->click();

  const QByteArray name = Figure("plot open, %d lines/s x %d values, %lld s", kLinesPerSecond, kValues,
                                 static_cast<long long>(seconds));
  PrintRow(
      name, "lines plotted / sent",
      Figure("%lld / %lld", static_cast<long long>(plot->Data().Samples()), static_cast<long long>(lines)),
      "equal", all && plot->Data().Samples() == lines);
  const double rate = static_cast<double>(frames) / elapsed;
  PrintRow(name, "frames drawn per second", Figure("%.1f", rate), ">= 25", rate >= 25);
  PrintRow(
      name, "newest drawn behind newest received",
      Figure("%lld lines (%.0f ms)", static_cast<long long>(worstLag), worstLag * 1000.0 / kLinesPerSecond));
  PrintRow(name, "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(stalls.WorstMs()),
                  static_cast<long long>(stalls.WorstBusyMs())),
           "<= 50 ms", stalls.WorstMs() <= 50);
  PrintRow(name, "CPU share of one core", Figure("%.0f %%", cpu / elapsed * 100));
  PrintRow(name, "points kept per series", Figure("%zu", plot->Data().Series(0).Size()));
  PrintRow(name, "resident", Figure("%.0f MB", ResidentMb()));

  // One frame at full capacity: every series holds its 100,000 points, the view follows them all.
  const QByteArray full = Figure("plot frame, %d series of %zu points", kValues, plot->Data().Capacity());
  // Fed at the most lines a second it takes.
  for (qint64 line = plot->Data().Samples();
       plot->Data().Samples() < static_cast<qint64>(plot->Data().Capacity()) + 10; ++line) {
    plot->Receive(Line(line));
    if (line % 1000 == 0) {
      QTest::qWait(20);
    }
  }
  // CPU time of the UI thread, so that other work on the machine does not count.
  std::vector<double> data;
  std::vector<double> paint;
  for (int frame = 0; frame < 30; ++frame) {
    plot->Receive(Line(frame));
    const double t0 = ThreadCpuMs();
    plot->DrawFrame();
    const double t1 = ThreadCpuMs();
    plot->View()->viewport()->repaint();
    const double t2 = ThreadCpuMs();
    data.push_back(t1 - t0);
    paint.push_back(t2 - t1);
  }
  std::sort(data.begin(), data.end());
  std::sort(paint.begin(), paint.end());
  PrintRow(full, "frame CPU, data / paint, median",
           Figure("%.1f / %.1f ms", data[data.size() / 2], paint[paint.size() / 2]));
  PrintRow(full, "frame CPU, data + paint, worst", Figure("%.1f ms", data.back() + paint.back()), "<= 50 ms",
           data.back() + paint.back() <= 50);
  PrintRow(full, "resident", Figure("%.0f MB", ResidentMb()));
}
