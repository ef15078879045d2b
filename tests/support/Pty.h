#pragma once
// A pseudo-terminal pair for tests: the program opens SlavePath() like any serial device, the test plays
// the device on the master side.

#include <QByteArray>
#include <QString>
#include <chrono>

class TPty {
 public:
  // Opens a raw pair. The slave descriptor is closed again unless keepSlaveOpen, so that the program's
  // own opening is the only one.
  explicit TPty(bool keepSlaveOpen = false);
  ~TPty();
  TPty(const TPty&) = delete;
  TPty& operator=(const TPty&) = delete;

  int Master() const { return master_; }
  QString SlavePath() const { return slavePath_; }

  // Writes everything (waiting for room as needed); false on error.
  bool Write(const QByteArray& bytes);
  // Reads until `count` bytes have arrived or the deadline passes; returns what arrived.
  QByteArray Read(qsizetype count, std::chrono::milliseconds deadline = std::chrono::seconds(5));
  // Closes the master: the far side hangs up.
  void CloseMaster();

 private:
  int master_ = -1;
  int slave_ = -1;
  QString slavePath_;
};
