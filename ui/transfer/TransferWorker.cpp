#include "TransferWorker.h"

#include <QDir>
#include <QFileInfo>

#include "LrzszProcess.h"
#include "TransferFiles.h"
#include "TransferMessages.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"

namespace {

using namespace std::chrono_literals;

constexpr int kReportMs = 100;
// lrzsz's own cancel: CANs enough for ZMODEM (five in a row), then backspaces that erase them again on a
// far end that reads them as typed text.
const QByteArray kLrzszCancel = QByteArray(10, xm::Can) + QByteArray(10, '\b');
const QString kXmodemName = QStringLiteral("received.bin");
// What sz may send ahead of the receiver's acknowledgement: about 3 s at 115200 baud. Measured over a relay
// paced at 115200 baud: a 1.5 MB file without it ended with sz failing (status 128) after the data was
// through; with it both ends finished cleanly.
constexpr int kZmodemWindow = 32768;

// lrzsz is stopped when it overruns this: twice the line time of the files at the line's rate (9600 baud
// when not known) and two minutes more. A receiver does not know the size; it gives up by itself when
// the sender falls silent.
std::chrono::milliseconds LrzszLimit(const TTransferJob& job, qint64 total) {
  if (!job.send) {
    return 1h;
  }
  const qint64 baud = job.baud > 0 ? job.baud : 9600;
  return std::chrono::milliseconds(120000 + qMax<qint64>(0, total) * 10 * 1000 * 2 / baud);
}

}  // namespace

TTransferWorker::TTransferWorker(TTransferJob job) : job_(std::move(job)) {}

TTransferWorker::~TTransferWorker() = default;

void TTransferWorker::Start() {
  clock_.start();
  tick_ = new QTimer(this);
  tick_->setSingleShot(true);
  connect(tick_, &QTimer::timeout, this, [this] {
    if (sender_) {
      sender_->Tick(Now());
    } else if (receiver_) {
      receiver_->Tick(Now());
    }
    Pump();
  });
  report_ = new QTimer(this);
  report_->setInterval(kReportMs);
  connect(report_, &QTimer::timeout, this, &TTransferWorker::Report);

  if (job_.send) {
    total_ = 0;
    for (const QString& path : job_.files) {
      const QFileInfo info(path);
      names_ << info.fileName();
      total_ += info.size();
    }
  } else {
    QDir().mkpath(job_.folder);
    const QFileInfo folder(job_.folder);
    if (!folder.isDir() || !folder.isWritable()) {
      emit Began({}, -1);
      Fail(transfer_message::FolderNotWritable(job_.folder));
      return;
    }
  }
  emit Began(names_, job_.send ? total_ : -1);
  report_->start();
  if (job_.choice.lrzsz) {
    StartLrzsz();
    return;
  }
  if (job_.send) {
    source_ = std::make_unique<TFileSendSource>(job_.files);
    sender_ = std::make_unique<TXmodemSender>(job_.choice.protocol, *source_, job_.senderTimings);
    sender_->Start(Now());
  } else {
    sink_ = std::make_unique<TFolderReceiveSink>(job_.folder, kXmodemName);
    receiver_ = std::make_unique<TXmodemReceiver>(job_.choice.protocol, *sink_, job_.receiverTimings);
    receiver_->Start(Now());
  }
  Pump();
}

void TTransferWorker::StartLrzsz() {
  QString folder = job_.send ? QFileInfo(job_.files.value(0)).absolutePath() : job_.folder;
  if (!job_.send) {
    // Hidden, in the chosen folder: the final move is a rename on the same file system.
    staging_ =
        std::make_unique<QTemporaryDir>(QDir(job_.folder).filePath(QStringLiteral(".tavrel-receive-XXXXXX")));
    if (!staging_->isValid()) {
      Fail(transfer_message::FolderNotWritable(job_.folder));
      return;
    }
    folder = staging_->path();
  }
  lrzsz_ = std::make_unique<TLrzszProcess>();
  connect(lrzsz_.get(), &TLrzszProcess::Output, this, [this](const QByteArray& bytes) {
    if (job_.send) {
      lineBytes_ += bytes.size();
    }
    emit Output(bytes);
  });
  connect(lrzsz_.get(), &TLrzszProcess::Finished, this, &TTransferWorker::EndLrzsz);
  TLrzszCommand command = job_.send
                              ? LrzszSendCommand(job_.choice.protocol, job_.choice.zmodem, job_.files)
                              : LrzszReceiveCommand(job_.choice.protocol, job_.choice.zmodem, kXmodemName);
  if (job_.send && job_.choice.zmodem) {
    // sz never waits on the pipe, so without a window it runs the whole file ahead of the line and then
    // gives up waiting for the receiver's answer while the port still drains it.
    command.args.insert(0, QString::number(kZmodemWindow));
    command.args.insert(0, QStringLiteral("-w"));
  }
  lrzsz_->Start(command, folder, LrzszLimit(job_, total_));
}

void TTransferWorker::Feed(const QByteArray& bytes) {
  if (ended_ || bytes.isEmpty()) {
    return;
  }
  if (firstByte_ < 0) {
    firstByte_ = Now();
  }
  if (lrzsz_) {
    if (!job_.send) {
      lineBytes_ += bytes.size();
    }
    lrzsz_->Feed(bytes);
    return;
  }
  if (sender_) {
    sender_->Receive(bytes, Now());
  } else if (receiver_) {
    receiver_->Receive(bytes, Now());
  }
  Pump();
}

void TTransferWorker::Room() {
  room_ = true;
  Pump();
}

void TTransferWorker::Cancel() {
  if (ended_) {
    return;
  }
  if (lrzsz_) {
    cancelled_ = true;
    emit Output(kLrzszCancel);
    lrzsz_->Cancel();
    return;
  }
  if (sender_) {
    sender_->Cancel(Now());
  } else if (receiver_) {
    receiver_->Cancel(Now());
  }
  Pump();
}

void TTransferWorker::Abandon(const QString& message) {
  if (ended_) {
    return;
  }
  abandoned_ = message;
  if (lrzsz_) {
    lrzsz_->Cancel();  // its end follows, with this message
    return;
  }
  TTransferResult result;
  result.state = TTransferState::Failed;
  result.message = message;
  if (sender_ || receiver_) {
    const TTransferStatus& status = sender_ ? sender_->Status() : receiver_->Status();
    result.bytes = status.totalBytes;
    result.retries = status.retries;
  }
  result.elapsedMs = Elapsed();
  End(result);
}

void TTransferWorker::Pump() {
  if (ended_) {
    return;
  }
  const TMs now = Now();
  TMs deadline = -1;
  bool finished = false;
  if (sender_) {
    // A streaming sender builds its next stretch only once the last one has gone to the port, so that
    // the file is read as fast as the line takes it and a cancel is not stuck behind megabytes.
    const TTransferStatus& status = sender_->Status();
    const bool gated = status.streaming && status.state == TTransferState::Running;
    if (sender_->HasOutput() && (room_ || !gated)) {
      const QByteArray out = sender_->TakeOutput(now);
      if (!out.isEmpty()) {
        room_ = room_ && !gated;
        emit Output(out);
      }
    }
    deadline = sender_->Deadline();
    finished = sender_->Finished();
  } else if (receiver_) {
    const QByteArray out = receiver_->TakeOutput();
    if (!out.isEmpty()) {
      emit Output(out);
    }
    deadline = receiver_->Deadline();
    finished = receiver_->Finished();
  }
  if (finished) {
    EndMachine();
    return;
  }
  if (deadline >= 0) {
    tick_->start(static_cast<int>(qBound(TMs{0}, deadline - now, TMs{24 * 3600 * 1000})));
  } else {
    tick_->stop();
  }
}

void TTransferWorker::Report() {
  TTransferProgress progress;
  if (sender_) {
    progress.status = sender_->Status();
    progress.total = total_;
  } else if (receiver_) {
    progress.status = receiver_->Status();
    // YMODEM's header says how big the file is; XMODEM never does.
    progress.total = progress.status.file.size >= 0 ? progress.status.file.size : -1;
  } else {
    progress.total = total_;
  }
  progress.lineBytes = lineBytes_;
  progress.elapsedMs = Elapsed();
  emit Progress(progress);
}

void TTransferWorker::EndMachine() {
  const TTransferStatus& status = sender_ ? sender_->Status() : receiver_->Status();
  TTransferResult result;
  result.state = status.state;
  result.message = status.message;
  result.bytes = status.totalBytes;
  result.retries = status.retries;
  result.elapsedMs = Elapsed();
  if (sender_) {
    result.files = names_.mid(0, status.filesDone);
  } else {
    result.files = sink_->Saved();
  }
  End(result);
}

void TTransferWorker::EndLrzsz(bool ok, const QString& message) {
  TTransferResult result;
  result.elapsedMs = Elapsed();
  if (!abandoned_.isEmpty()) {
    result.message = abandoned_;
  } else if (cancelled_) {
    result.state = TTransferState::Cancelled;
    result.message = message;
  } else if (!ok) {
    result.message = message;
  } else if (job_.send) {
    result.state = TTransferState::Done;
    result.files = names_;
    result.bytes = total_;
  } else {
    // Moved out in name order; a file that cannot be moved ends the run with the reason.
    result.state = TTransferState::Done;
    const QFileInfoList staged =
        QDir(staging_->path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : staged) {
      QString placed;
      QString error;
      const qint64 size = file.size();
      if (!MoveUnderFreeName(file.filePath(), job_.folder, file.fileName(), &placed, &error)) {
        result.state = TTransferState::Failed;
        result.message = transfer_message::SinkFailed(error);
        break;
      }
      result.files << placed;
      result.bytes += size;
    }
  }
  End(result);
}

void TTransferWorker::Fail(const QString& message) {
  TTransferResult result;
  result.message = message;
  End(result);
}

void TTransferWorker::End(TTransferResult result) {
  if (ended_) {
    return;
  }
  ended_ = true;
  if (tick_ != nullptr) {
    tick_->stop();
  }
  if (report_ != nullptr) {
    report_->stop();
    Report();
  }
  // What lrzsz left in its folder goes with it; an aborted built-in file is dropped by its sink.
  staging_.reset();
  if (sink_) {
    sink_->Abort();
  }
  emit Finished(result);
}
