#include "CaptureWriter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>

struct TCaptureWriter::TItem {
  QByteArray bytes;
  std::optional<QDateTime> roll;  // a new file begun at this time, before the bytes
};

struct TCaptureWriter::TShared {
  TName name;
  TSink sink;
  std::function<void(const QString&)> failed;
  std::unique_ptr<QFile> file;  // the thread's while it runs

  std::mutex mutex;
  std::condition_variable wake;  // the thread: work or stop
  std::condition_variable ended;
  std::deque<TItem> queue;
  qint64 queued = 0;
  qint64 inFlight = 0;  // taken by the thread, not yet written
  bool stopping = false;
  bool abandoned = false;  // the owner stopped waiting: drop what is left, tell nobody
  bool finished = false;
  QString fileName;
  std::optional<QString> failure;
};

namespace {

bool WriteToFile(QFile& file, const QByteArray& bytes, QString* error) {
  if (file.write(bytes) == bytes.size()) {
    return true;
  }
  *error = file.errorString();
  return false;
}

QString NotWritten(qint64 bytes) {
  return QCoreApplication::translate(
             "TCaptureWriter", "磁盘写入跟不上（%1 字节未写入）；请换一个更快的磁盘或文件夹，再重新开始记录")
      .arg(bytes);
}

}  // namespace

TCaptureWriter::TCaptureWriter(std::function<void(const QString&)> failed, TSink sink)
    : failed_(std::move(failed)), sink_(sink ? std::move(sink) : TSink(WriteToFile)) {}

TCaptureWriter::~TCaptureWriter() {
  Stop();
}

bool TCaptureWriter::OpenNext(TShared& shared, const QDateTime& now, QString* error) {
  auto file = std::make_unique<QFile>();
  // Never over an existing file: a file begun within the same second as another gets the next name.
  for (int sequence = 1; sequence < 1000; ++sequence) {
    file->setFileName(shared.name(now, sequence));
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      const std::lock_guard lock(shared.mutex);
      shared.fileName = file->fileName();
      shared.file = std::move(file);
      return true;
    }
    if (file->error() != QFileDevice::OpenError || !QFileInfo::exists(file->fileName())) {
      break;
    }
  }
  *error = QCoreApplication::translate("TCaptureWriter", "无法创建 %1：%2")
               .arg(file->fileName(), file->errorString());
  const std::lock_guard lock(shared.mutex);
  shared.file.reset();
  return false;
}

bool TCaptureWriter::Start(const QDateTime& now, TName name, QString* error) {
  Stop();
  shared_ = std::make_shared<TShared>();
  shared_->name = std::move(name);
  shared_->sink = sink_;
  shared_->failed = failed_;
  if (!OpenNext(*shared_, now, error)) {
    shared_.reset();
    return false;
  }
  thread_ = std::thread([shared = shared_] { Run(shared); });
  return true;
}

bool TCaptureWriter::Push(TItem item) {
  if (!shared_) {
    return true;
  }
  TShared& shared = *shared_;
  std::unique_lock lock(shared.mutex);
  if (shared.stopping) {
    return !shared.failure;
  }
  if (shared.queued + item.bytes.size() > kMaxQueued) {
    // The disk has fallen this far behind: stop here rather than hold the window up.
    const qint64 lost = shared.queued + item.bytes.size();
    shared.queue.clear();
    shared.queued = 0;
    shared.stopping = true;
    shared.failure = NotWritten(lost);
    shared.wake.notify_one();
    return false;
  }
  const bool wasEmpty = shared.queue.empty();
  const bool wasShort = shared.queued < kGatherBytes;
  shared.queued += item.bytes.size();
  shared.queue.push_back(std::move(item));
  // The thread waits either for any block or, while gathering, for enough of them.
  if (wasEmpty || (wasShort && shared.queued >= kGatherBytes)) {
    shared.wake.notify_one();
  }
  return true;
}

bool TCaptureWriter::Write(QByteArray bytes) {
  return Push({std::move(bytes), std::nullopt});
}

void TCaptureWriter::Roll(const QDateTime& now) {
  Push({QByteArray(), now});
}

void TCaptureWriter::Run(const std::shared_ptr<TShared>& shared) {
  bool failed = false;
  auto lastWrite = std::chrono::steady_clock::time_point();
  const auto finish = [&] {
    const std::lock_guard lock(shared->mutex);
    shared->file.reset();
    shared->finished = true;
    shared->ended.notify_all();
  };
  for (;;) {
    std::deque<TItem> batch;
    {
      std::unique_lock lock(shared->mutex);
      shared->inFlight = 0;
      shared->wake.wait(lock, [&] { return !shared->queue.empty() || shared->stopping; });
      if (shared->queue.empty() || shared->abandoned) {
        lock.unlock();
        finish();
        return;
      }
      // Blocks that come faster than one per kGather go out together: a write for each would cost more
      // than all the rest of the capture. Slower ones are written the moment they come.
      shared->wake.wait_until(lock, lastWrite + kGather,
                              [&] { return shared->queued >= kGatherBytes || shared->stopping; });
      batch.swap(shared->queue);
      shared->inFlight = shared->queued;
      shared->queued = 0;
    }
    lastWrite = std::chrono::steady_clock::now();
    QByteArray bytes;
    for (std::size_t i = 0; i < batch.size() && !failed; ++i) {
      bytes += batch[i].bytes;
      const bool last = i + 1 == batch.size() || batch[i + 1].roll;
      QString error;
      if (batch[i].roll) {
        {
          const std::lock_guard lock(shared->mutex);
          if (shared->abandoned) {
            break;  // the names belong to a capture that has ended
          }
        }
        if (!OpenNext(*shared, *batch[i].roll, &error)) {
          failed = true;
        }
      }
      if (!failed && last && !bytes.isEmpty() && !shared->sink(*shared->file, bytes, &error)) {
        failed = true;
      }
      if (last) {
        bytes.clear();
      }
      if (failed) {
        const std::lock_guard lock(shared->mutex);
        if (!shared->abandoned) {
          shared->failure = error;
          shared->failed(error);
        }
      }
    }
    if (failed) {
      finish();
      return;
    }
  }
}

qint64 TCaptureWriter::Stop(std::chrono::milliseconds wait) {
  if (!shared_) {
    return 0;
  }
  qint64 lost = 0;
  bool ended = false;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->wake.notify_one();
    ended = shared_->ended.wait_for(lock, wait, [&] { return shared_->finished; });
    if (!ended) {
      // Still in a write the disk does not finish: what it holds and what waits are given up.
      shared_->abandoned = true;
      lost = shared_->queued + shared_->inFlight;
      shared_->queue.clear();
      shared_->queued = 0;
    }
  }
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
  shared_.reset();
  return lost;
}

std::optional<QString> TCaptureWriter::Failure() const {
  if (!shared_) {
    return std::nullopt;
  }
  const std::lock_guard lock(shared_->mutex);
  return shared_->failure;
}

QString TCaptureWriter::FileName() const {
  if (!shared_) {
    return {};
  }
  const std::lock_guard lock(shared_->mutex);
  return shared_->fileName;
}
