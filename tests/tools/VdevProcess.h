#pragma once
// Test helpers around tavrel-vdev: the program run as a child process, and the terminal's end of its port
// opened the way a serial program opens it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

// The built tavrel-vdev.
QString VdevProgram();

class TVdevProcess {
 public:
  // Starts tavrel-vdev with `args` and waits until it has printed its device (and link, when it makes one).
  explicit TVdevProcess(const QStringList& args);
  ~TVdevProcess();

  bool Started() const { return !device_.isEmpty(); }
  const QString& Device() const { return device_; }
  const QString& Link() const { return link_; }
  // Everything printed on stdout so far.
  QByteArray Output();
  // Sends the signal and waits for the end; returns the exit code, or -1 when it did not end normally.
  int Stop(int signal);
  qint64 Pid() const { return process_.processId(); }

 private:
  QString Field(const char* key);

  QProcess process_;
  QByteArray output_;
  QString device_;
  QString link_;
};

// A port opened raw and non-blocking, as a terminal program holds it.
class TPortEnd {
 public:
  explicit TPortEnd(const QString& path);
  ~TPortEnd();
  TPortEnd(const TPortEnd&) = delete;
  TPortEnd& operator=(const TPortEnd&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Reads until `done` holds for what arrived, or five seconds have passed; returns what arrived.
  QByteArray ReadUntil(const std::function<bool(const QByteArray&)>& done, int timeoutMs = 5000);
  QByteArray Read(qsizetype count, int timeoutMs = 5000);
  // Writes `bytes` while reading whatever comes back, as a terminal with a reader and a writer does, until
  // `count` bytes have arrived or the time is up; returns what arrived.
  QByteArray Exchange(const QByteArray& bytes, qsizetype count, int timeoutMs = 5000);

 private:
  int fd_ = -1;
};
