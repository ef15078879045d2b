#include "TransferRun.h"

#include <QThread>

#include "TransferMessages.h"
#include "TransferWorker.h"

namespace {

// What one request to the writer holds, and what may wait in the writer before the run stops handing
// it more: enough to keep the line busy, little enough that a cancel's CANs follow soon (32 KB is about
// 3 s at 115200 baud).
constexpr qsizetype kChunk = 16384;
constexpr qint64 kInFlight = 32768;
constexpr int kPollMs = 20;

}  // namespace

TTransferRun::TTransferRun(TTransferLine line, QObject* parent) : QObject(parent), line_(std::move(line)) {
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, &TTransferRun::Flush);
}

TTransferRun::~TTransferRun() {
  if (thread_ != nullptr) {
    // Only when the program ends mid-transfer: the worker drops its partial files and stops lrzsz as it
    // is destroyed, on its own thread.
    disconnect(worker_, nullptr, this, nullptr);
    thread_->quit();
    thread_->wait();
  }
}

template <class F>
void TTransferRun::Post(F call) {
  if (worker_ != nullptr) {
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, call] { call(*worker); }, Qt::QueuedConnection);
  }
}

bool TTransferRun::Start(const TTransferJob& job) {
  if (Running()) {
    return false;
  }
  job_ = job;
  pending_.clear();
  roomSent_ = false;
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("transfer"));
  worker_ = new TTransferWorker(job);
  worker_->moveToThread(thread_);
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  connect(worker_, &TTransferWorker::Began, this, &TTransferRun::Began);
  connect(worker_, &TTransferWorker::Progress, this, &TTransferRun::Progress);
  connect(worker_, &TTransferWorker::Output, this, [this](const QByteArray& bytes) {
    pending_ += bytes;
    roomSent_ = false;
    Flush();
  });
  connect(worker_, &TTransferWorker::Finished, this, &TTransferRun::OnFinished);
  if (line_.running) {
    line_.running(true);
  }
  thread_->start();
  Post([](TTransferWorker& worker) { worker.Start(); });
  return true;
}

void TTransferRun::Cancel() {
  // What the writer has not taken yet is dropped: the CANs follow the last complete stretch.
  pending_.clear();
  Post([](TTransferWorker& worker) { worker.Cancel(); });
}

void TTransferRun::PortClosed() {
  pending_.clear();
  Post([message = transfer_message::PortClosed()](TTransferWorker& worker) { worker.Abandon(message); });
}

void TTransferRun::Received(const QByteArray& block) {
  Post([block](TTransferWorker& worker) { worker.Feed(block); });
}

void TTransferRun::LineRoom() {
  Flush();
}

void TTransferRun::Flush() {
  while (!pending_.isEmpty() && line_.waiting() < kInFlight) {
    const QByteArray chunk = pending_.left(kChunk);
    if (!line_.write(chunk)) {
      if (worker_ == nullptr) {
        pending_.clear();  // the run is over and the port refuses: nothing is left to wait for
      }
      break;
    }
    pending_.remove(0, chunk.size());
  }
  if (!pending_.isEmpty() || line_.waiting() >= kInFlight) {
    if (!poll_.isActive()) {
      poll_.start();
    }
    return;
  }
  poll_.stop();
  if (!roomSent_) {
    roomSent_ = true;
    Post([](TTransferWorker& worker) { worker.Room(); });
  }
}

void TTransferRun::OnFinished(const TTransferResult& result) {
  // The worker is done: its thread ends and both go. Bytes still pending (a last ACK) go out as usual.
  QThread* thread = thread_;
  thread_ = nullptr;
  worker_ = nullptr;
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->quit();
  if (pending_.isEmpty() && line_.waiting() < kInFlight) {
    poll_.stop();
  }
  if (line_.running) {
    line_.running(false);
  }
  emit Finished(result);
}
