// TComm alone on a pseudo-terminal: throughput each way, CPU per megabyte, and how soon received bytes
// reach the owner; and a flood over a loopback TCP connection against the pseudo-terminal's rate.
// Run by hand: tavrel-bench-comm [megabytes]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pty.h"
#include "TComm.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double CpuSeconds(int who) {
  rusage u{};
  ::getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Printable text: with the default settings 17 and 19 are flow-control characters on the line.
QByteArray Text(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>(' ' + (i * 31 + i / 97) % 95);
  }
  return bytes;
}

void RunUntil(const std::function<bool()>& done) {
  while (!done()) {
    // Sleeps until something is posted, as the window's own event loop does.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

struct TResult {
  double mbPerSecond;
  double cpuPerMb;  // the component and its owner; the far side's own work is left out
};

TResult Receive(qsizetype total) {
  TPty pty;
  TComm comm;
  comm.SetCommName(pty.SlavePath());
  qsizetype received = 0;
  comm.OnReceiveData = [&](QObject*, const char*, std::uint16_t length) { received += length; };
  comm.OpenPort();
  const QByteArray chunk = Text(1 << 20);
  double feederCpu = 0;
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  std::thread feeder([&] {
    for (qsizetype sent = 0; sent < total; sent += chunk.size()) {
      pty.Write(chunk);
    }
    feederCpu = CpuSeconds(RUSAGE_THREAD);
  });
  RunUntil([&] { return received >= total; });
  const double elapsed = Seconds(Clock::now() - start);
  feeder.join();
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0 - feederCpu;
  comm.ClosePort();
  const double mb = static_cast<double>(total) / 1e6;
  return {mb / elapsed, cpu / mb};
}

// The same flood as Receive, from a loopback TCP connection into a tcp:// port.
TResult ReceiveTcp(qsizetype total) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    ::close(listener);
    return {0, 0};
  }
  TComm comm;
  comm.SetCommName(QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(a.sin_port)));
  qsizetype received = 0;
  comm.OnReceiveData = [&](QObject*, const char*, std::uint16_t length) { received += length; };
  comm.OpenPort();
  const int far = ::accept(listener, nullptr, nullptr);
  const QByteArray chunk = Text(1 << 20);
  double feederCpu = 0;
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  std::thread feeder([&] {
    for (qsizetype sent = 0; sent < total; sent += chunk.size()) {
      for (qsizetype at = 0; at < chunk.size();) {
        const ssize_t n =
            ::send(far, chunk.constData() + at, static_cast<size_t>(chunk.size() - at), MSG_NOSIGNAL);
        if (n <= 0) {
          return;
        }
        at += n;
      }
    }
    feederCpu = CpuSeconds(RUSAGE_THREAD);
  });
  RunUntil([&] { return received >= total; });
  const double elapsed = Seconds(Clock::now() - start);
  feeder.join();
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0 - feederCpu;
  comm.ClosePort();
  ::close(far);
  ::close(listener);
  const double mb = static_cast<double>(total) / 1e6;
  return {mb / elapsed, cpu / mb};
}

TResult Send(qsizetype total) {
  TPty pty;
  TComm comm;
  comm.SetCommName(pty.SlavePath());
  comm.OpenPort();
  const QByteArray chunk = Text(65535);
  std::mutex lock;
  std::condition_variable drained;
  qsizetype arrived = 0;
  double drainCpu = 0;
  const double cpu0 = CpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  std::thread drain([&] {
    std::vector<char> buffer(1 << 16);
    for (;;) {
      pollfd p{pty.Master(), POLLIN, 0};
      ::poll(&p, 1, 1000);
      const ssize_t n = ::read(pty.Master(), buffer.data(), buffer.size());
      if (n > 0) {
        std::lock_guard guard(lock);
        arrived += n;
        drained.notify_one();
        if (arrived >= total) {
          break;
        }
      }
    }
    drainCpu = CpuSeconds(RUSAGE_THREAD);
  });
  qsizetype sent = 0;
  while (sent < total) {
    {
      // Keep a few megabytes queued, as a busy owner would, without queueing everything at once.
      std::unique_lock guard(lock);
      drained.wait(guard, [&] { return sent - arrived < (4 << 20); });
    }
    comm.SendBytes(chunk.constData(), static_cast<std::uint16_t>(chunk.size()));
    sent += chunk.size();
    QCoreApplication::processEvents();
  }
  drain.join();
  const double elapsed = Seconds(Clock::now() - start);
  const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0 - drainCpu;
  comm.ClosePort();
  const double mb = static_cast<double>(sent) / 1e6;
  return {mb / elapsed, cpu / mb};
}

struct TLatency {
  double median;
  double worst;
};

// Milliseconds from the far side's write to the owner's handler, over several rounds.
TLatency Latency(qsizetype burst, int rounds) {
  TPty pty;
  TComm comm;
  comm.SetCommName(pty.SlavePath());
  Clock::time_point arrived;
  qsizetype received = 0;
  comm.OnReceiveData = [&](QObject*, const char*, std::uint16_t length) {
    received += length;
    arrived = Clock::now();
  };
  comm.OpenPort();
  const QByteArray bytes = Text(burst);
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    received = 0;
    const auto sent = Clock::now();
    pty.Write(bytes);
    RunUntil([&] { return received >= burst; });
    ms.push_back(std::chrono::duration<double, std::milli>(arrived - sent).count());
  }
  comm.ClosePort();
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const qsizetype megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 256;
  const qsizetype total = megabytes << 20;
  // A second argument runs one part alone (for profiling): receive, tcp (with receive), send or latency.
  const std::string only = argc > 2 ? argv[2] : "";
  auto runs = [&](const char* part) { return only.empty() || only == part; };

  const TResult in = runs("receive") || runs("tcp") ? Receive(total) : TResult{};
  // 100 MB over TCP, or the whole load when a smaller one is asked for.
  const qsizetype tcpTotal = std::min<qsizetype>(total, qsizetype{100} << 20);
  const TResult tcp = runs("tcp") ? ReceiveTcp(tcpTotal) : TResult{};
  const TResult out = runs("send") ? Send(total) : TResult{};
  const TLatency shortBurst = runs("latency") ? Latency(16, 20) : TLatency{};
  const TLatency fullBlock = runs("latency") ? Latency(2048, 20) : TLatency{};

  std::printf("TComm on a pseudo-terminal, default settings, %lld MiB each way\n\n",
              static_cast<long long>(megabytes));
  // Each figure judged against its target, as the whole-program rows are. "At once" is a block handed over
  // without waiting for the line to go quiet: well under the 100 ms interval, 10 ms at most.
  const auto met = [](bool yes) { return yes ? "yes" : "NO"; };
  const auto burstMet = [&](double ms) { return met(ms >= 100 && ms <= 120); };
  std::printf("| %-34s | %12s | %12s | %-3s |\n", "measure", "figure", "target", "met");
  std::printf("|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
              std::string(14, '-').c_str(), std::string(5, '-').c_str());
  std::printf("| %-34s | %7.1f MB/s | %7s MB/s | %-3s |\n", "receive", in.mbPerSecond, ">= 50",
              met(in.mbPerSecond >= 50));
  std::printf("| %-34s | %7.1f MB/s | %7s MB/s | %-3s |\n", "send", out.mbPerSecond, ">= 50",
              met(out.mbPerSecond >= 50));
  std::printf("| %-34s | %7.1f MB/s | %12s | %-3s |\n",
              (std::to_string(tcpTotal >> 20) + " MiB in over loopback TCP").c_str(), tcp.mbPerSecond, "",
              "");
  const double tcpShare = in.mbPerSecond > 0 ? 100 * tcp.mbPerSecond / in.mbPerSecond : 0.0;
  std::printf("| %-34s | %10.0f %% | %12s | %-3s |\n", "TCP rate / pseudo-terminal rate", tcpShare, ">= 90 %",
              met(tcpShare >= 90));
  std::printf("| %-34s | %7.4f s/MB | %12s | %-3s |\n", "CPU per MB received", in.cpuPerMb, "", "");
  std::printf("| %-34s | %7.4f s/MB | %12s | %-3s |\n", "CPU per MB sent", out.cpuPerMb, "", "");
  std::printf("| %-34s | %7.4f s/MB | %12s | %-3s |\n", "CPU per MB in over TCP", tcp.cpuPerMb, "", "");
  std::printf("| %-34s | %9.1f ms | %12s | %-3s |\n", "16-byte burst, median", shortBurst.median,
              "100-120 ms", burstMet(shortBurst.median));
  std::printf("| %-34s | %9.1f ms | %12s | %-3s |\n", "16-byte burst, worst", shortBurst.worst, "100-120 ms",
              burstMet(shortBurst.worst));
  std::printf("| %-34s | %9.1f ms | %12s | %-3s |\n", "2048-byte block, median", fullBlock.median, "at once",
              met(fullBlock.median <= 10));
  std::printf("| %-34s | %9.1f ms | %12s | %-3s |\n", "2048-byte block, worst", fullBlock.worst, "at once",
              met(fullBlock.worst <= 10));
  return 0;
}
