// Floods through tavrel-vdev, the real load generator, on the port the window opens with btnSwitch.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "NetPeers.h"
#include "ReceiveCap.h"
#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TextCodec.h"
#include "VdevProcess.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

// Binary megabytes, the same unit as the megabytes * 1024 * 1024 the runs ask for, so a 100 MB run
// divides back to exactly 100.
constexpr double kMb = 1024.0 * 1024.0;

// What one flood measured. A flood that could not start or open its port comes back with ran false
// and sent at -1, so the count rows of its caller fail.
struct TFloodFigures {
  bool ran = false;
  double seconds = 0;
  double cpu = 0;
  qint64 stallMs = 0;
  qint64 stallBusyMs = 0;
  qint64 sent = -1;
  qint64 counted = 0;
  double idleMb = 0;  // resident with the port open, before the first byte
  double peakMb = 0;
  double endMb = 0;
  double backlogMb = 0;  // most received data waiting for the window at once
};

// tavrel-vdev's report of what it sent.
qint64 SentBytes(TVdevProcess& vdev) {
  // Searches the whole output so far, so it can be polled: -1 until the report has been printed,
  // then the number in it, 1048576 for "sent: 1048576 bytes".
  const auto match =
      QRegularExpression(QStringLiteral("sent: (\\d+) bytes")).match(QString::fromLatin1(vdev.Output()));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Runs one flood from start to finish: starts the generator, sets the window up, hooks the receive
// handler, opens the port, waits for the byte count, then takes the figures and closes the port.
// The window's check boxes and address keep the values set here.
TFloodFigures Flood(TFrmMain& window, qint64 bytes, const QString& pattern, bool hex, bool autoClean,
                    bool overTcp = false) {
  TFloodFigures f;
  TVdevProcess vdev({QStringLiteral("--flood"), QStringLiteral("max"), QStringLiteral("--pattern"), pattern,
                     QStringLiteral("--bytes"), QString::number(bytes)});
  if (!vdev.Started()) {
    std::fprintf(stderr, "tavrel-vdev did not start\n");
    return f;
  }
  window.Memo1->Clear();
  window.Button5->click();
  window.cbRecHex->setChecked(hex);
  window.cbAutoClean->setChecked(autoClean);
  window.ComboBox1->setEditText(vdev.Device());
  // Over TCP: socat serves the device on a loopback port, as ser2net serves a lab's boards, and the window
  // opens the typed address; socat opens the device when the window connects.
  std::unique_ptr<TPeerProcess> relay;
  if (overTcp) {
    const quint16 port = FreePort();
    // Without socat's fork option the listener serves a single connection, which has to be the
    // window's. rawer keeps the terminal layer from altering the bytes on their way through.
    relay = std::make_unique<TPeerProcess>(
        QStringLiteral("socat"),
        QStringList{QStringLiteral("-b"), QStringLiteral("65536"),
                    QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                    QStringLiteral("FILE:%1,rawer").arg(vdev.Device())});
    // The window must not connect before socat listens, or the connection would be refused.
    if (!relay->Started() || !WaitFor([&] { return Listening(port); }, 10000)) {
      std::fprintf(stderr, "socat did not start\n");
      return f;
    }
    window.ComboBox1->setEditText(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
  }

  // The clock starts with the first block the window is handed.
  QElapsedTimer clock;
  double cpuAtStart = 0;
  // The window's own handler is kept so that the wrapper can pass every block on to it. The
  // wrapper refers to locals of this function, so each return after this point has to put the
  // original back first.
  const auto show = window.Comm1->OnReceiveData;
  window.Comm1->OnReceiveData = [&](QObject* sender, const char* buffer, std::uint16_t length) {
    // The timer is invalid until started, so only the first block sets the start of both wall time
    // and CPU time; opening the port is not measured.
    if (!clock.isValid()) {
      clock.start();
      cpuAtStart = CpuSeconds();
    }
    show(sender, buffer, length);
  };
  TStallMeter stalls;
  // Reset just before opening, so that the peak belongs to this flood and not to an earlier run in
  // the same process.
  ResetPeakResident();
  window.btnSwitch->click();
  if (!window.PortOpen) {
    window.Comm1->OnReceiveData = show;
    return f;
  }
  f.idleMb = ResidentMb();
  QTimer backlog;
  QObject::connect(&backlog, &QTimer::timeout, [&] {
    f.backlogMb = std::max(f.backlogMb, static_cast<double>(window.Comm1->BytesWaiting()) / kMb);
  });
  // Sampled every 10 ms on the UI thread's event loop: a backlog that comes and goes between two
  // samples, or during a stall, is not seen, so the figure is a lower bound.
  backlog.start(10);
  stalls.Start();
  const bool all = WaitFor([&] { return window.RxCount >= bytes; }, 1800 * 1000);
  // Time and CPU are read before the wait for the generator's report and the closing of the port,
  // so neither lowers the rate.
  f.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
  f.cpu = CpuSeconds() - cpuAtStart;
  stalls.Stop();
  backlog.stop();
  f.stallMs = stalls.WorstMs();
  f.stallBusyMs = stalls.WorstBusyMs();
  f.peakMb = PeakResidentMb();
  f.endMb = ResidentMb();
  // The last bytes can reach the window before the generator's report is read, so the report gets
  // a wait of its own; if it does not come, sent stays -1.
  WaitFor([&] { return SentBytes(vdev) >= 0; }, 10000);
  f.sent = SentBytes(vdev);
  window.btnSwitch->click();
  // Lets events already posted run before the final count is read. The wait above ends at bytes or
  // more, so a surplus shows only in this later figure.
  QCoreApplication::processEvents();
  f.counted = window.RxCount;
  window.Comm1->OnReceiveData = show;
  f.ran = all;
  if (!all) {
    std::fprintf(stderr, "flood: only %lld of %lld bytes counted\n", static_cast<long long>(f.counted),
                 static_cast<long long>(bytes));
  }
  return f;
}

}  // namespace

void RunFlood(TFrmMain& window, qint64 megabytes, bool hex, bool autoClean, const QByteArray& variant) {
  const qint64 bytes = megabytes * 1024 * 1024;
  // Hex display is for binary data; text display gets log-like text.
  const TFloodFigures f =
      Flood(window, bytes, hex ? QStringLiteral("binary") : QStringLiteral("text"), hex, autoClean);
  const QByteArray name = QByteArray(hex ? "flood, binary, hex" : "flood, text, text") +
                          " display, auto-clean " + (autoClean ? "on" : "off") + ", " +
                          QByteArray::number(megabytes) + " MB" + variant;
  const double mb = static_cast<double>(bytes) / kMb;
  const double rate = f.seconds > 0 ? mb / f.seconds : 0;
  // With automatic clearing off there is no target: the target text is empty and -1 takes the
  // place of the yes or no. The conditional's type is int, so -1 survives beside the bool.
  PrintRow(name, "MB/s taken in", Figure("%.1f", rate), autoClean ? ">= 20" : "",
           autoClean ? rate >= 20 : -1);
  PrintRow(name, "CPU s per MB", Figure("%.4f", f.cpu / mb));
  PrintRow(name, "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(f.stallMs),
                  static_cast<long long>(f.stallBusyMs)),
           autoClean ? "<= 50 ms" : "", autoClean ? f.stallMs <= 50 : -1);
  PrintRow(name, "peak / idle resident", Figure("%.0f MB / %.0f MB", f.peakMb, f.idleMb));
  PrintRow(name, "most data waiting for the window", Figure("%.1f MB", f.backlogMb));
  // Three things have to agree: the wait succeeded, the window counted exactly the bytes asked
  // for, and the generator reports sending as many. Lost and surplus bytes both fail it.
  const bool counted = f.ran && f.counted == bytes && f.sent == bytes;
  PrintRow(name, "RxCount = bytes sent",
           counted ? QByteArray::number(f.counted)
                   : QByteArray::number(f.counted) + " vs " + QByteArray::number(f.sent),
           "equal", counted);
}

// Runs a long text flood and judges memory against the resident size taken with the port open and
// idle, so the window's own footprint is not charged to the flood.
void RunSoak(TFrmMain& window, qint64 megabytes, bool autoClean) {
  // Kept text is bounded either way: by the rows automatic clearing allows, or by the area's cap, whose
  // figure is the README's (256 MB), not the window's own setting.
  constexpr double capMb = 256;
  const double setMb = static_cast<double>(window.ReceiveCap->Bytes()) / kMb;
  const TFloodFigures f = Flood(window, megabytes * 1024 * 1024, QStringLiteral("text"), false, autoClean);
  const QByteArray name = "soak, text display, auto-clean " + QByteArray(autoClean ? "on" : "off") + ", " +
                          QByteArray::number(megabytes) + " MB";
  const double mb = static_cast<double>(megabytes);
  // Above idle: what any long flood costs (20 MB), and with automatic clearing off the area's cap too.
  const double allowed = autoClean ? 20 : capMb + 20;
  const QByteArray target = Figure("<= %.0f MB", allowed);
  PrintRow(name, "MB/s taken in", Figure("%.1f", f.seconds > 0 ? mb / f.seconds : 0),
           autoClean ? ">= 20" : "", autoClean ? f.seconds > 0 && mb / f.seconds >= 20 : -1);
  PrintRow(name, "peak resident above idle",
           Figure("%+.1f MB", f.peakMb - f.idleMb) + Figure(" (idle %.0f MB)", f.idleMb), target.constData(),
           f.peakMb - f.idleMb <= allowed);
  PrintRow(name, "resident at the end above idle", Figure("%+.1f MB", f.endMb - f.idleMb), target.constData(),
           f.endMb - f.idleMb <= allowed);
  if (!autoClean) {
    const double keptMb = static_cast<double>(window.Memo1->Store().Bytes()) / kMb;
    // Passes only if the kept text fits and the window's setting is exactly 256 MB; with another
    // setting the run would not have tested the stated cap.
    PrintRow(name, "area kept / cap", Figure("%.1f MB / %.0f MB", keptMb, setMb), "<= 256 MB",
             keptMb <= capMb && setMb == capMb);
    PrintRow(name, "oldest paragraphs dropped", QByteArray::number(window.Memo1->DroppedSinceClear()));
  }
  PrintRow(name, "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(f.stallMs),
                  static_cast<long long>(f.stallBusyMs)),
           autoClean ? "<= 50 ms" : "", autoClean ? f.stallMs <= 50 : -1);
  PrintRow(name, "most data waiting for the window", Figure("%.1f MB", f.backlogMb));
  const bool counted = f.ran && f.counted == megabytes * 1024 * 1024 && f.sent == f.counted;
  PrintRow(name, "RxCount = bytes sent", QByteArray::number(f.counted), "equal", counted);
}

// The rows of a flood judged against the plain text flood's rate: share of it as a target, CPU, stall,
// memory and the count.
namespace {

// textMbps is the plain text flood's rate and share the part of it to reach: with 40 and 0.7 the
// target is 28.0, and a rate of 30 prints as 30.0 (75%) and passes.
void PrintRatedFlood(const QByteArray& name, const TFloodFigures& f, qint64 bytes, double textMbps,
                     double share) {
  const double mb = static_cast<double>(bytes) / kMb;
  const double rate = f.seconds > 0 ? mb / f.seconds : 0;
  // Without a text rate to compare with, the plain figure is printed with no target, which also
  // avoids dividing by zero.
  if (textMbps > 0) {
    const QByteArray target = Figure(">= %.1f", share * textMbps);
    PrintRow(name, Figure("MB/s taken in (%.0f%% of text)", 100 * share).constData(),
             Figure("%.1f (%.0f%%)", rate, 100 * rate / textMbps), target.constData(),
             rate >= share * textMbps);
  } else {
    PrintRow(name, "MB/s taken in", Figure("%.1f", rate));
  }
  PrintRow(name, "CPU s per MB", Figure("%.4f", f.cpu / mb));
  PrintRow(name, "longest UI stall",
           Figure("%lld ms (UI busy %lld)", static_cast<long long>(f.stallMs),
                  static_cast<long long>(f.stallBusyMs)),
           "<= 50 ms", f.stallMs <= 50);
  // Only the peak is judged; the end figure is shown for comparison.
  PrintRow(name, "peak / end / idle resident", Figure("%.0f / %.0f / %.0f MB", f.peakMb, f.endMb, f.idleMb),
           "<= idle + 20", f.peakMb - f.idleMb <= 20);
  const bool counted = f.ran && f.counted == bytes && f.sent == bytes;
  PrintRow(name, "RxCount = bytes sent",
           counted ? QByteArray::number(f.counted)
                   : QByteArray::number(f.counted) + " vs " + QByteArray::number(f.sent),
           "equal", counted);
}

}  // namespace

void RunFloodTcp(TFrmMain& window, qint64 megabytes, double textMbps) {
  const qint64 bytes = megabytes * 1024 * 1024;
  // Hex off, automatic clearing on, through the relay: apart from the relay, the same settings as
  // a plain text flood with clearing on, so the two rates can be compared.
  const TFloodFigures f = Flood(window, bytes, QStringLiteral("text"), false, true, true);
  PrintRatedFlood(
      "flood over loopback TCP (socat), text, auto-clean on, " + QByteArray::number(megabytes) + " MB", f,
      bytes, textMbps, 0.9);
}

void RunFloodEncoded(TFrmMain& window, qint64 megabytes, const QString& pattern, TEncoding encoding,
                     double textMbps) {
  const qint64 bytes = megabytes * 1024 * 1024;
  // Set before the flood so that its first block is already read in this encoding. It is not put
  // back afterwards, so a later run starts with it unless it sets its own.
  window.Codec->SetEncoding(encoding);
  const TFloodFigures f = Flood(window, bytes, pattern, false, true);
  PrintRatedFlood("flood, " + pattern.toUtf8() + " read as " + TTextCodec::Key(encoding).toUtf8() +
                      ", auto-clean on, " + QByteArray::number(megabytes) + " MB",
                  f, bytes, textMbps, 0.7);
}
