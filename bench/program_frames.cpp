// Small frames at a steady pace with a 1 ms frame gap (设置 → 分包时间): unlike a flood, which fills every
// 2048-byte block before any gap can end it, here the gap is what ends each block, so every frame should
// reach the window as a block of its own.
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "FrameGapMenu.h"
#include "Pty.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

using Clock = std::chrono::steady_clock;

// Eight bytes, like a short Modbus RTU request.
constexpr qsizetype kFrameBytes = 8;

QByteArray Frame(qint64 number) {
  return QByteArray::number(number % 1000000).rightJustified(6, '0') + "\r\n";
}

}  // namespace

void RunPacedFrames(TFrmMain& window, qint64 seconds) {
  TPty pty;
  window.FrameGap->Select(1);
  window.ComboBox1->setEditText(pty.SlavePath());

  // Every block the window is handed: where it starts in the stream, how long it is and when it came.
  struct TBlock {
    qint64 at;
    qint64 size;
    Clock::time_point arrived;
  };
  std::vector<TBlock> blocks;
  qint64 received = 0;
  const auto show = window.Comm1->OnReceiveData;
  window.Comm1->OnReceiveData = [&](QObject* sender, const char* buffer, std::uint16_t length) {
    blocks.push_back({received, length, Clock::now()});
    received += length;
    show(sender, buffer, length);
  };
  window.btnSwitch->click();
  if (!window.PortOpen) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(pty.SlavePath()));
    window.Comm1->OnReceiveData = show;
    return;
  }

  // A frame every 2, 3 or 4 ms, counted from the end of the last write, so that a feeder that was kept
  // off the cores never writes two frames back to back: no gap is ever shorter than 2 ms.
  const qint64 frames = seconds * 1000 / 3;
  std::vector<Clock::time_point> written(static_cast<std::size_t>(frames));
  std::atomic<qint64> sent{0};
  std::atomic<bool> fed{false};
  TStallMeter stalls;
  const double cpuBefore = CpuSeconds();
  const auto start = Clock::now();
  stalls.Start();
  std::thread feeder([&] {
    for (qint64 i = 0; i < frames; ++i) {
      if (!pty.Write(Frame(i))) {
        break;
      }
      written[static_cast<std::size_t>(i)] = Clock::now();
      sent = i + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(2 + i % 3));
    }
    fed = true;
  });
  // A loaded machine stretches the feeder's sleeps: it gets the time it needs, then the window a little more.
  WaitFor([&] { return fed.load(); }, static_cast<int>(seconds * 10000 + 60000));
  const bool all = fed && WaitFor([&] { return received >= sent * kFrameBytes; }, 10000);
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuBefore;
  stalls.Stop();
  feeder.join();
  window.btnSwitch->click();
  window.Comm1->OnReceiveData = show;

  // A frame alone is a block that begins at a frame's start and holds exactly one frame; a block of whole
  // frames holds frames joined; any other block cuts a frame.
  qint64 alone = 0;
  qint64 joined = 0;
  qint64 cut = 0;
  std::vector<double> delays;  // from the frame's write to the window, for frames alone
  for (const TBlock& b : blocks) {
    if (b.at % kFrameBytes != 0 || b.size % kFrameBytes != 0) {
      ++cut;
    } else if (b.size == kFrameBytes) {
      ++alone;
      const auto frame = static_cast<std::size_t>(b.at / kFrameBytes);
      if (frame < written.size()) {
        delays.push_back(std::chrono::duration<double, std::milli>(b.arrived - written[frame]).count());
      }
    } else {
      joined += b.size / kFrameBytes;
    }
  }
  std::sort(delays.begin(), delays.end());

  const QByteArray name =
      Figure("frames of 8 bytes every 2-4 ms, 1 ms gap, %lld s", static_cast<long long>(seconds));
  PrintRow(name, "run took (stretched by a busy machine)",
           Figure("%.1f s for %lld planned", elapsed, static_cast<long long>(seconds)));
  PrintRow(name, "frames as blocks of their own",
           Figure("%lld of %lld (%.1f%%)", static_cast<long long>(alone), static_cast<long long>(sent.load()),
                  100.0 * static_cast<double>(alone) / static_cast<double>(std::max<qint64>(sent, 1))),
           "every one", all && alone == frames);
  PrintRow(name, "frames joined / blocks cutting one",
           Figure("%lld / %lld", static_cast<long long>(joined), static_cast<long long>(cut)));
  if (!delays.empty()) {
    PrintRow(name, "frame written to window, median", Figure("%.1f ms", delays[delays.size() / 2]));
    PrintRow(name, "frame written to window, worst", Figure("%.1f ms", delays.back()));
  }
  PrintRow(name, "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(stalls.WorstMs()),
                  static_cast<long long>(stalls.WorstBusyMs())),
           "<= 50 ms", stalls.WorstMs() <= 50);
  PrintRow(name, "CPU share of one core", Figure("%.0f %%", cpu / elapsed * 100));
  PrintRow(name, "RxCount = bytes sent", QByteArray::number(window.RxCount), "equal",
           all && window.RxCount == sent * kFrameBytes);
}
