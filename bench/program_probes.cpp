/*
 * Reads memory from /proc and CPU time from the system, measures how late a timer's ticks come,
 * and prints figures as table rows. A stall is noted at the first tick after it, so the event loop
 * must run again before the meter is stopped. The case note is shared state that each later row
 * picks up.
 */
#include "program_probes.h"

#include <sys/resource.h>
#include <time.h>

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cstdarg>

namespace {

// The kernel gives these figures in kB: "VmRSS: 204800 kB" yields 200. An unreadable file or an
// absent key yields 0.
double StatusMb(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) {
    return 0;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) {
      return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
  }
  return 0;
}

// Counts the calling thread alone, so two readings can be subtracted only if the same thread took
// both.
qint64 ThreadCpuNs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

double ResidentMb() {
  return StatusMb("VmRSS:");
}

double PeakResidentMb() {
  return StatusMb("VmHWM:");
}

void ResetPeakResident() {
  // Writing 5 to clear_refs resets VmHWM to the current resident size.
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  // If this cannot be opened, the old peak stands and later readings include it.
  if (refs.open(QIODevice::WriteOnly)) {
    refs.write("5");
  }
}

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TStallMeter::TStallMeter() {
  timer_.setInterval(kPeriodMs);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // A tick 30 ms after the last one is 25 ms late.
    const qint64 late = clock_.restart() - kPeriodMs;
    const qint64 cpuNs = ThreadCpuNs();
    if (late > worst_) {
      worst_ = late;
      // Covers the whole interval, period included, so it can exceed the lateness.
      worstBusy_ = (cpuNs - threadCpuNs_) / 1000000;
    }
    threadCpuNs_ = cpuNs;
  });
}

// Baselines are taken afresh so that the first tick does not count time before the start.
void TStallMeter::Start() {
  worst_ = 0;
  worstBusy_ = 0;
  threadCpuNs_ = ThreadCpuNs();
  clock_.start();
  timer_.start();
}

// Text beyond 255 bytes is cut off.
QByteArray Figure(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

void PrintHeader() {
  std::printf("| %-40s | %-32s | %22s | %10s | %-3s |\n", "case", "measure", "figure", "target", "met");
  std::printf("|%s|%s|%s|%s|%s|\n", QByteArray(42, '-').constData(), QByteArray(34, '-').constData(),
              QByteArray(24, '-').constData(), QByteArray(12, '-').constData(),
              QByteArray(5, '-').constData());
}

namespace {

QByteArray& CaseNote() {
  static QByteArray note;
  return note;
}

}  // namespace

void SetCaseNote(const QByteArray& note) {
  CaseNote() = note;
}

void PrintRow(const QByteArray& which, const char* measure, const QByteArray& figure, const char* target,
              int met) {
  std::printf("| %-40s | %-32s | %22s | %10s | %-3s |\n", (which + CaseNote()).constData(), measure,
              figure.constData(), target, met < 0 ? "" : (met != 0 ? "yes" : "NO"));
  // Keeps finished rows visible if a later step crashes.
  std::fflush(stdout);
}
