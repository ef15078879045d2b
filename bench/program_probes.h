#pragma once
// What the whole-program benchmark reads off the running process: memory, CPU time and how late the UI
// thread gets to its timers.

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

// Resident memory now and at its peak (VmRSS, VmHWM), in MB.
double ResidentMb();
double PeakResidentMb();
// Starts the peak over from the current resident size.
void ResetPeakResident();

// User and system CPU seconds of this process, all threads.
double CpuSeconds();

// The UI thread's longest lateness: a precise timer that notes how far past its period each tick came.
class TStallMeter {
 public:
  TStallMeter();
  void Start();
  // The worst lateness since Start, in ms, and how much of that interval the UI thread spent on the CPU:
  // the rest it waited for a core (the machine's other work), not for the program.
  qint64 WorstMs() const { return worst_; }
  qint64 WorstBusyMs() const { return worstBusy_; }
  void Stop() { timer_.stop(); }

 private:
  static constexpr int kPeriodMs = 5;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 worst_ = 0;
  qint64 worstBusy_ = 0;
  qint64 threadCpuNs_ = 0;
};

// printf into a QByteArray.
[[gnu::format(printf, 1, 2)]] QByteArray Figure(const char* format, ...);

// One row of the results table: | case | measure | figure | target | met |; met < 0: no target.
void PrintRow(const QByteArray& which, const char* measure, const QByteArray& figure, const char* target = "",
              int met = -1);
void PrintHeader();
// Added to the case of every row from now on.
void SetCaseNote(const QByteArray& note);
