#include "ConfigSaver.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "ConfigFile.h"

struct TConfigSaver::TShared {
  struct TItem {
    QString path;
    QByteArray bytes;
    quint64 number = 0;
  };
  struct TResult {
    QString path;
    bool ok = false;
    QString error;
    quint64 number = 0;
  };

  TWrite write;
  std::mutex mutex;
  std::condition_variable wake;  // the thread: work or stop
  std::condition_variable idle;  // the owner: nothing waits, nothing is being written
  std::deque<TItem> queue;       // in the order handed over, at most one a file
  bool writing = false;
  bool stopping = false;
  bool finished = false;
  std::vector<TResult> made;      // written, not yet told
  TConfigSaver* owner = nullptr;  // null once the owner has gone: nobody is told any more
};

TConfigSaver::TConfigSaver(QObject* parent, TWrite write)
    : QObject(parent), shared_(std::make_shared<TShared>()) {
  shared_->write = write ? std::move(write) : TWrite(SaveWholeFile);
  shared_->owner = this;
}

TConfigSaver::~TConfigSaver() {
  bool ended = true;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->owner = nullptr;
    if (thread_.joinable()) {
      shared_->stopping = true;
      shared_->wake.notify_one();
      ended = shared_->idle.wait_for(lock, kFlushWait, [&] { return shared_->finished; });
      if (!ended) {
        shared_->queue.clear();
      }
    }
  }
  if (!thread_.joinable()) {
    return;
  }
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void TConfigSaver::Save(const QString& path, QByteArray bytes) {
  if (!thread_.joinable()) {
    thread_ = std::thread([shared = shared_] { Run(shared); });
  }
  const std::lock_guard lock(shared_->mutex);
  // The newer bytes go after the saves handed over since the older ones: every file's last save keeps its
  // place among the others', and what is told stays in the order handed over.
  std::erase_if(shared_->queue, [&](const TShared::TItem& item) { return item.path == path; });
  shared_->queue.push_back({path, std::move(bytes), ++handed_});
  shared_->wake.notify_one();
}

bool TConfigSaver::Pending() const {
  return told_ < handed_;
}

bool TConfigSaver::Flush(std::chrono::milliseconds wait) {
  bool done = true;
  {
    std::unique_lock lock(shared_->mutex);
    done = shared_->idle.wait_for(lock, wait, [&] { return shared_->queue.empty() && !shared_->writing; });
  }
  Tell();
  return done;
}

void TConfigSaver::Tell() {
  std::vector<TShared::TResult> made;
  {
    const std::lock_guard lock(shared_->mutex);
    made.swap(shared_->made);
  }
  for (const TShared::TResult& result : made) {
    // A box shown for one result runs an event loop that may tell later ones first.
    told_ = std::max(told_, result.number);
    emit Saved(result.path, result.ok, result.error);
  }
}

void TConfigSaver::Run(const std::shared_ptr<TShared>& shared) {
  for (;;) {
    TShared::TItem item;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return !shared->queue.empty() || shared->stopping; });
      if (shared->queue.empty()) {
        shared->finished = true;
        shared->idle.notify_all();
        return;
      }
      item = std::move(shared->queue.front());
      shared->queue.pop_front();
      shared->writing = true;
    }
    QString error;
    const bool ok = shared->write(item.path, item.bytes, &error);
    const std::lock_guard lock(shared->mutex);
    shared->writing = false;
    if (shared->owner) {
      // One call tells all that were made before it runs; Flush may tell them sooner.
      if (shared->made.empty()) {
        QMetaObject::invokeMethod(shared->owner, &TConfigSaver::Tell, Qt::QueuedConnection);
      }
      shared->made.push_back({item.path, ok, error, item.number});
    }
    if (shared->queue.empty()) {
      shared->idle.notify_all();
    }
  }
}
