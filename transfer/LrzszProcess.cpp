/*
 * Builds the lrzsz command lines and runs one of them as a child process, passing its bytes on and
 * turning each way a run can end into a Finished signal. Start looks up the program and arms the
 * deadline; Output carries what the child writes, and Feed gives it what came from the line.
 * Cancel and the deadline set a flag and kill, leaving OnFinished to pick the message from those
 * flags. The ended_ latch is not reset, so an object reports one run only.
 */
#include "LrzszProcess.h"

#include "TransferMessages.h"

#include <QStandardPaths>

// zmodem wins over protocol, which is then ignored. XMODEM sends a single file, so only the first
// path is kept: a.bin and b.bin give "sx -b a.bin". The YMODEM variants pass the whole list.
TLrzszCommand LrzszSendCommand(TProtocol protocol, bool zmodem, const QStringList& files) {
  if (zmodem) {
    return {QStringLiteral("sz"), QStringList{QStringLiteral("-b")} + files};
  }
  switch (protocol) {
    case TProtocol::Xmodem:
      return {QStringLiteral("sx"), QStringList{QStringLiteral("-b")} + files.mid(0, 1)};
    case TProtocol::Xmodem1K:
      return {QStringLiteral("sx"),
              QStringList{QStringLiteral("-b"), QStringLiteral("-k")} + files.mid(0, 1)};
    case TProtocol::Ymodem:
    case TProtocol::YmodemG:
      return {QStringLiteral("sb"), QStringList{QStringLiteral("-b"), QStringLiteral("-k")} + files};
  }
  return {};
}

TLrzszCommand LrzszReceiveCommand(TProtocol protocol, bool zmodem, const QString& xmodemName) {
  if (zmodem) {
    return {QStringLiteral("rz"), {QStringLiteral("-b"), QStringLiteral("-E")}};
  }
  switch (protocol) {
    case TProtocol::Xmodem:
    case TProtocol::Xmodem1K:
      return {QStringLiteral("rx"), {QStringLiteral("-b"), QStringLiteral("-c"), xmodemName}};
    case TProtocol::Ymodem:
    case TProtocol::YmodemG:
      // rb cannot ask for streaming: it receives YMODEM either way.
      return {QStringLiteral("rb"), {QStringLiteral("-b"), QStringLiteral("-E")}};
  }
  return {};
}

TLrzszProcess::TLrzszProcess(QObject* parent) : QObject(parent) {
  deadline_.setSingleShot(true);
  // Standard output carries protocol bytes for the line; merging the child's messages into it
  // would corrupt the transfer.
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  connect(&process_, &QProcess::readyReadStandardOutput, this, &TLrzszProcess::OnReadyOutput);
  connect(&process_, &QProcess::readyReadStandardError, this,
          [this] { errors_ += process_.readAllStandardError().right(4096); });
  connect(&process_, &QProcess::finished, this, &TLrzszProcess::OnFinished);
  // A program that fails to start never emits finished, so it is reported here. Other errors, such
  // as a crash, are left to OnFinished.
  connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      End(false, transfer_message::ProgramMissing(program_));
    }
  });
  connect(&deadline_, &QTimer::timeout, this, &TLrzszProcess::OnDeadline);
}

TLrzszProcess::~TLrzszProcess() {
  // Never leave a child behind; after SIGKILL the reaping is immediate.
  if (process_.state() != QProcess::NotRunning) {
    // Must come before the kill: waitForFinished would otherwise run OnFinished and emit Finished
    // from inside the destructor.
    disconnect(&process_, nullptr, this, nullptr);
    process_.kill();
    process_.waitForFinished(1000);
  }
}

bool TLrzszProcess::Start(const TLrzszCommand& command, const QString& folder,
                          std::chrono::milliseconds limit) {
  program_ = command.program;
  limit_ = limit;
  const QString path = QStandardPaths::findExecutable(command.program);
  if (path.isEmpty()) {
    // Finished goes out before Start returns, so callers must connect to it beforehand.
    End(false, transfer_message::ProgramMissing(command.program));
    return false;
  }
  process_.setWorkingDirectory(folder);
  process_.start(path, command.args, QIODevice::ReadWrite | QIODevice::Unbuffered);
  // The limit covers the whole run: neither Feed nor output from the child restarts the timer.
  deadline_.start(limit);
  return true;
}

void TLrzszProcess::Feed(const QByteArray& bytes) {
  if (process_.state() == QProcess::Running) {
    process_.write(bytes);
  }
}

void TLrzszProcess::Cancel() {
  cancelled_ = true;
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
  }
}

bool TLrzszProcess::Running() const {
  return process_.state() != QProcess::NotRunning;
}

qint64 TLrzszProcess::Pid() const {
  return process_.processId();
}

void TLrzszProcess::OnReadyOutput() {
  const QByteArray bytes = process_.readAllStandardOutput();
  if (!bytes.isEmpty()) {
    emit Output(bytes);
  }
}

void TLrzszProcess::OnDeadline() {
  timedOut_ = true;
  // By its own id: the child only, never anything found by name.
  process_.kill();
}

void TLrzszProcess::OnFinished(int exitCode, QProcess::ExitStatus status) {
  // Passes on what is still in the pipe, so that the child's last protocol bytes go out ahead of
  // Finished.
  OnReadyOutput();
  errors_ += process_.readAllStandardError();
  // The flags are tested before the status because a killed child also shows up as CrashExit. If
  // both are set, the timeout is the one reported.
  if (timedOut_) {
    End(false, transfer_message::ProgramTimedOut(program_, static_cast<int>(limit_.count() / 1000)));
  } else if (cancelled_) {
    End(false, transfer_message::CancelledHere());
  } else if (status == QProcess::CrashExit) {
    End(false, transfer_message::ProgramCrashed(program_));
  } else if (exitCode != 0) {
    // lrzsz's last line says what went wrong.
    const QList<QByteArray> lines = errors_.trimmed().split('\n');
    const QString detail = lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last()).trimmed();
    End(false, transfer_message::ProgramFailed(program_, exitCode, detail));
  } else {
    End(true, {});
  }
}

void TLrzszProcess::End(bool ok, const QString& message) {
  deadline_.stop();
  if (ended_) {
    return;
  }
  // Set before the signal, so that a slot calling back into this object cannot bring about a
  // second Finished.
  ended_ = true;
  emit Finished(ok, message);
}
