#pragma once
// ZMODEM (and lrzsz's own X/YMODEM) through lrzsz: one run of sz, rz, sx, rx, sb or rb, whose bytes are
// relayed between the child and the caller, who carries them to and from the port.
//
// The child talks through pipes, not a pseudo-terminal: when lrzsz exits it drains and flushes its
// terminal, and on a pseudo-terminal the flush throws away its last answer (a receiver's final ACK,
// ZMODEM's "OO") before the far end has read it, so the far end waits for minutes. Pipes keep every byte.
// Measured with lrzsz 0.12.21, 8 runs each of 64 KB: rx and rb on a pty slave stalled the sender past a
// 40 s limit in 3 and 4 of 8 runs, sz on a pty slave waited 30 s in 5 of 8; on pipes all 24 finished in
// lrzsz's own time (1-3 s). The port stays the program's either way: the relay carries the bytes.
//
// Nothing here waits on the child: its output arrives as a signal, its end as another, and every run
// has a deadline after which it is killed by its process id.

#include "TransferTypes.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <chrono>

struct TLrzszCommand {
  QString program;  // "sz", "rz", "sx", "rx", "sb", "rb"
  QStringList args;
};

// The command lines for each protocol. Receivers never overwrite: lrzsz's -E picks a new name instead;
// XMODEM carries no name, so rx gets `xmodemName` (choose one that is free).
TLrzszCommand LrzszSendCommand(TProtocol protocol, bool zmodem, const QStringList& files);
TLrzszCommand LrzszReceiveCommand(TProtocol protocol, bool zmodem, const QString& xmodemName);

class TLrzszProcess : public QObject {
  Q_OBJECT
 public:
  explicit TLrzszProcess(QObject* parent = nullptr);
  ~TLrzszProcess() override;

  // Starts the program in `folder` (where a receiver puts its files). False, with Finished already
  // emitted, when it cannot start; lrzsz missing is reported by name with the package to install.
  bool Start(const TLrzszCommand& command, const QString& folder, std::chrono::milliseconds limit);
  // Bytes that arrived from the line, for the child.
  void Feed(const QByteArray& bytes);
  // Stops the child now (the caller sends CAN CAN to the far end if it wants to).
  void Cancel();
  bool Running() const;
  qint64 Pid() const;
  // The child's messages so far (lrzsz writes them to its standard error).
  QString Messages() const { return QString::fromLocal8Bit(errors_); }

 signals:
  // Bytes the child wrote, for the line.
  void Output(const QByteArray& bytes);
  // The run is over: ok when the child exited with status 0; otherwise `message` says why.
  void Finished(bool ok, const QString& message);

 private:
  void OnReadyOutput();
  void OnFinished(int exitCode, QProcess::ExitStatus status);
  void OnDeadline();
  void End(bool ok, const QString& message);

  QProcess process_;
  QTimer deadline_;
  QString program_;
  QByteArray errors_;
  std::chrono::milliseconds limit_{0};
  bool timedOut_ = false;
  bool cancelled_ = false;
  bool ended_ = false;
};
