#pragma once
// The device behind the pseudo-terminal: echoes, answers AT commands, sends periodic lines or a load, all
// from one poll loop that never blocks on the port.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "Crc32.h"
#include "FloodPattern.h"
#include "ModemAnswers.h"
#include "Options.h"
#include "PtyMaster.h"
#include "WaveLine.h"

class TDevice {
 public:
  TDevice(const TVdevOptions& options, const TPtyMaster& pty);
  // Serves the port until `stopFd` becomes readable; returns the exit status.
  int Run(int stopFd);

 private:
  using TClock = std::chrono::steady_clock;

  void Opened();
  void Closed();
  bool ReadIncoming();
  bool WriteOutgoing();
  void QueueLine();
  void QueueWave(std::uint64_t lines);
  // Whether the load may send now; otherwise shortens `timeoutMs` to when it may.
  bool FloodReady(int& timeoutMs);
  std::size_t FloodAllowance() const;
  void ReportFlood();

  const TVdevOptions options_;
  const TPtyMaster& pty_;
  bool listening_ = false;
  TModemAnswers modem_;
  std::string out_;  // echoes, answers and lines waiting for room in the port
  std::size_t outPos_ = 0;
  std::uint64_t lineNumber_ = 0;
  TWaveLine wave_;

  std::optional<TFloodPattern> pattern_;
  TCrc32 crc_;
  std::uint64_t sent_ = 0;
  bool floodDone_ = false;
  bool reported_ = false;
  double tokens_ = 0;
  TClock::time_point refilled_{};
  TClock::time_point floodFrom_{};
};
