// File transfer over a pseudo-terminal pair: Tavrel's built-in YMODEM-1K sender into lrzsz's rb, next to
// lrzsz's own sb into rb over the same wiring in the same run; and ZMODEM (sz into rz, both through
// Tavrel's lrzsz relay). lrzsz runs on pipes behind the relay on either side, as in the program.
// Run by hand or by bench/run: tavrel-bench-transfer [megabytes] [rounds]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Pty.h"
#include "TransferDriver.h"
#include "TransferFiles.h"
#include "XmodemSender.h"

namespace {

using namespace std::chrono_literals;

// A 32-bit xorshift from a fixed non-zero start, so every run sends the same bytes. From such a
// start the state never becomes zero, where it would stick. Each byte is the top eight bits of the
// state.
QByteArray Random(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 x = 2463534242u;
  for (qsizetype i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<char>(x >> 24);
  }
  return bytes;
}

struct TRun {
  double seconds = 0;
  double cpu = 0;  // this process: the built-in sender (if any) and both relays
  bool ok = false;
};

// User plus system time of all threads in this process. RUSAGE_SELF leaves out child processes, so
// only the difference between two calls around a transfer means anything here.
double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The values index rate[] and cpu[] in main, which reads the medians back as 0, 1 and 2, so the
// order here must match.
enum class TWho { TavrelYmodem, LrzszYmodem, LrzszZmodem };

// A file that cannot be opened counts as different, so a transfer that left nothing behind fails.
bool SameFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.readAll() == data;
}

TRun Once(TWho who, const QString& source, const QByteArray& data) {
  TPty pty;
  // O_NOCTTY keeps the slave from becoming this process's controlling terminal.
  const int slaveFd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  QTemporaryDir to;
  TRun run;
  {
    // The inner block destroys everything built on the two ends before slaveFd is closed below.
    // Within it the ends are declared first and so outlive their users.
    TFdEnd master(pty.Master());
    TFdEnd slave(slaveFd);
    TLrzszOnFd receiver(slave);
    TFileSendSource files({source});
    TXmodemSender tavrel(TProtocol::Ymodem, files);
    TMachineDriver<TXmodemSender> driver(tavrel, master);
    // Stays null in the built-in sender's case; the checks below use that to decide which sender
    // to ask.
    std::unique_ptr<TLrzszOnFd> lrzsz;
    QElapsedTimer clock;
    // Started before either side is launched, so process start-up and the handshake count towards
    // the time.
    clock.start();
    const double cpu = CpuSeconds();
    const bool z = who == TWho::LrzszZmodem;
    receiver.process.Start(LrzszReceiveCommand(TProtocol::Ymodem, z, {}), to.path(), 600s);
    if (who == TWho::TavrelYmodem) {
      driver.Start();
    } else {
      lrzsz = std::make_unique<TLrzszOnFd>(master);
      lrzsz->process.Start(LrzszSendCommand(TProtocol::Ymodem, z, {source}), QDir::tempPath(), 600s);
    }
    const auto senderDone = [&] { return lrzsz ? lrzsz->finished : tavrel.Finished(); };
    // Waits for both sides, since the sender can finish while the receiver is still completing its
    // file.
    const bool ended = RunUntil([&] { return senderDone() && receiver.finished; }, 600000);
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.cpu = CpuSeconds() - cpu;
    const bool senderOk = lrzsz ? lrzsz->ok : tavrel.Status().state == TTransferState::Done;
    // Compared only after the time and CPU figures are taken, and only when both sides reported
    // success.
    run.ok = ended && senderOk && receiver.ok &&
             SameFile(QDir(to.path()).filePath(QFileInfo(source).fileName()), data);
  }
  ::close(slaveFd);
  return run;
}

// Takes a copy, so sorting leaves the caller's order alone. v must not be empty; with an even
// count it gives the upper middle, the third smallest of four.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 8;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  QTemporaryDir dir;
  // Widened before the shift so the size is not computed in int: 8 gives 8388608 bytes.
  const QByteArray data = Random(static_cast<qsizetype>(megabytes) << 20);
  const QString source = QDir(dir.path()).filePath(QStringLiteral("image.bin"));
  {
    // Leaving this block closes the file and flushes it before the first transfer reads it.
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write(data);
  }
  // Rounds alternate the cases so that a busy moment on the machine hits each alike.
  std::vector<double> rate[3];
  std::vector<double> cpu[3];
  bool allOk = true;
  for (int r = 0; r < rounds; ++r) {
    for (const TWho who : {TWho::TavrelYmodem, TWho::LrzszYmodem, TWho::LrzszZmodem}) {
      const TRun run = Once(who, source, data);
      allOk = allOk && run.ok;
      rate[static_cast<int>(who)].push_back(megabytes / run.seconds);
      cpu[static_cast<int>(who)].push_back(run.cpu);
    }
  }
  const double tavrel = Median(rate[0]);
  const double lrzsz = Median(rate[1]);
  const double z = Median(rate[2]);
  const QByteArray label = QStringLiteral("transfer over a pty pair, %1 MB").arg(megabytes).toUtf8();
  std::printf("| %-40s | %-32s | %22s | %10s | %-3s |\n", label.constData(), "YMODEM-1K, Tavrel -> rb, MB/s",
              qPrintable(QString::number(tavrel, 'f', 2)), "", "");
  std::printf("| %-40s | %-32s | %22s | %10s | %-3s |\n", label.constData(), "YMODEM-1K, sb -> rb, MB/s",
              qPrintable(QString::number(lrzsz, 'f', 2)), "", "");
  const double share = 100.0 * tavrel / lrzsz;
  // The verdict uses the unrounded share: 89.6 prints as 90% but still says NO.
  std::printf("| %-40s | %-32s | %21.0f%% | %10s | %-3s |\n", label.constData(), "Tavrel's YMODEM / lrzsz's",
              share, ">= 90%", share >= 90 ? "yes" : "NO");
  std::printf(
      "| %-40s | %-32s | %22s | %10s | %-3s |\n", label.constData(), "CPU s here, Tavrel / sb case",
      qPrintable(QStringLiteral("%1 / %2").arg(Median(cpu[0]), 0, 'f', 2).arg(Median(cpu[1]), 0, 'f', 2)), "",
      "");
  std::printf("| %-40s | %-32s | %22s | %10s | %-3s |\n", label.constData(), "ZMODEM, sz -> rz (relay), MB/s",
              qPrintable(QString::number(z, 'f', 2)), "", "");
  std::printf("| %-40s | %-32s | %22s | %10s | %-3s |\n", label.constData(), "every file byte-exact",
              allOk ? "yes" : "no", "yes", allOk ? "yes" : "NO");
  // Only failed or inexact transfers change the exit status; a share under 90% does not.
  return allOk ? 0 : 1;
}
