#include "CaptureWriter.h"

#include <QFileInfo>
#include <chrono>

TCaptureWriter::TCaptureWriter(std::function<QString(const QDateTime&, int)> name,
                               std::function<void(const QString&)> failed)
    : name_(std::move(name)), failed_(std::move(failed)) {}

TCaptureWriter::~TCaptureWriter() {
  Stop();
}

bool TCaptureWriter::OpenNext(const QDateTime& now, QString* error) {
  file_ = std::make_unique<QFile>();
  // Never over an existing file: a file begun within the same second as another gets the next name.
  for (int sequence = 1; sequence < 1000; ++sequence) {
    file_->setFileName(name_(now, sequence));
    if (file_->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      const std::lock_guard lock(mutex_);
      fileName_ = file_->fileName();
      return true;
    }
    if (file_->error() != QFileDevice::OpenError || !QFileInfo::exists(file_->fileName())) {
      break;
    }
  }
  *error = QStringLiteral("无法创建 %1：%2").arg(file_->fileName(), file_->errorString());
  file_.reset();
  return false;
}

bool TCaptureWriter::Start(const QDateTime& now, QString* error) {
  Stop();
  if (!OpenNext(now, error)) {
    return false;
  }
  stopping_ = false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void TCaptureWriter::Push(TItem item) {
  std::unique_lock lock(mutex_);
  drained_.wait(lock, [&] { return queued_ < kMaxQueued || stopping_; });
  const bool wasEmpty = queue_.empty();
  const bool wasShort = queued_ < kGatherBytes;
  queued_ += item.bytes.size();
  queue_.push_back(std::move(item));
  // The thread waits either for any block or, while gathering, for enough of them.
  if (wasEmpty || (wasShort && queued_ >= kGatherBytes)) {
    wake_.notify_one();
  }
}

void TCaptureWriter::Write(QByteArray bytes) {
  Push({std::move(bytes), std::nullopt});
}

void TCaptureWriter::Roll(const QDateTime& now) {
  Push({QByteArray(), now});
}

void TCaptureWriter::Run() {
  bool failed = false;
  auto lastWrite = std::chrono::steady_clock::time_point();
  for (;;) {
    std::deque<TItem> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
      if (queue_.empty()) {
        return;
      }
      // Blocks that come faster than one per kGather go out together: a write for each would cost more
      // than all the rest of the capture. Slower ones are written the moment they come.
      wake_.wait_until(lock, lastWrite + kGather, [&] { return queued_ >= kGatherBytes || stopping_; });
      batch.swap(queue_);
      queued_ = 0;
      drained_.notify_all();
    }
    lastWrite = std::chrono::steady_clock::now();
    QByteArray bytes;
    for (std::size_t i = 0; i < batch.size() && !failed; ++i) {
      bytes += batch[i].bytes;
      const bool last = i + 1 == batch.size() || batch[i + 1].roll;
      QString error;
      if (batch[i].roll && !OpenNext(*batch[i].roll, &error)) {
        failed = true;
      } else if (last && !bytes.isEmpty() && file_->write(bytes) != bytes.size()) {
        error = file_->errorString();
        file_.reset();
        failed = true;
      }
      if (last) {
        bytes.clear();
      }
      if (failed) {
        {
          const std::lock_guard lock(mutex_);
          failure_ = error;
        }
        failed_(error);
      }
    }
  }
}

void TCaptureWriter::Stop() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    drained_.notify_all();
    thread_.join();
  }
  file_.reset();
  const std::lock_guard lock(mutex_);
  queue_.clear();
  queued_ = 0;
  fileName_.clear();
  failure_.reset();
}

std::optional<QString> TCaptureWriter::Failure() const {
  const std::lock_guard lock(mutex_);
  return failure_;
}

QString TCaptureWriter::FileName() const {
  const std::lock_guard lock(mutex_);
  return fileName_;
}
