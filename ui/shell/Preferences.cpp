#include "Preferences.h"

#include <QCoreApplication>
#include <QHash>
#include <QSettings>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A fresh object each time: Qt shares the parsed file between them, and another instance of the program
// that changed it is seen at the next read.
QSettings Store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavrel"),
                   QStringLiteral("tavrel"));
}

// Writing the file takes a lock on it and a whole rewrite, a few milliseconds each time, and a tick or a
// spin box remembers on every change: the writes are made on a thread of their own. Until a value is on
// disk it is read from here, so the program sees its own choices at once.
class TWriteBehind {
 public:
  static TWriteBehind& Instance() {
    static TWriteBehind instance;
    return instance;
  }

  ~TWriteBehind() { Stop(); }  // the application object was never destroyed

  bool Pending(const QString& key, QVariant* value) {
    const std::lock_guard lock(mutex_);
    const auto found = pending_.constFind(key);
    if (found == pending_.constEnd()) {
      return false;
    }
    *value = found->value;
    return true;
  }

  void Put(const QString& key, const QVariant& value) {
    std::unique_lock lock(mutex_);
    if (!QCoreApplication::instance() || stopped_) {
      // No application to outlive the thread (or it has gone): written here and now.
      lock.unlock();
      Store().setValue(key, value);
      return;
    }
    pending_.insert(key, {value, ++changes_});
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
      qAddPostRoutine([] { Instance().Stop(); });
    }
    wake_.notify_one();
  }

  void Flush() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return pending_.isEmpty() || !thread_.joinable(); });
  }

  // Writes what waits and ends the thread; values remembered later are written at once.
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
      wake_.notify_one();
    }
    if (thread_.joinable()) {
      thread_.join();
    }
    written_.notify_all();
  }

 private:
  struct TValue {
    QVariant value;
    quint64 change = 0;
  };

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return !pending_.isEmpty() || stopped_; });
      if (pending_.isEmpty()) {
        return;
      }
      const QHash<QString, TValue> batch = pending_;
      lock.unlock();
      {
        QSettings store = Store();
        for (auto it = batch.constBegin(); it != batch.constEnd(); ++it) {
          store.setValue(it.key(), it->value);
        }
        store.sync();
      }
      lock.lock();
      // A key changed again while it was written stays for the next round.
      for (auto it = batch.constBegin(); it != batch.constEnd(); ++it) {
        if (const auto now = pending_.constFind(it.key());
            now != pending_.constEnd() && now->change == it->change) {
          pending_.erase(now);
        }
      }
      written_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;     // the thread: values to write, or stop
  std::condition_variable written_;  // Flush: a round was written
  QHash<QString, TValue> pending_;   // remembered, not yet on disk
  quint64 changes_ = 0;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace

QVariant Remembered(const QString& key, const QVariant& fallback) {
  QVariant value;
  if (!TWriteBehind::Instance().Pending(key, &value)) {
    value = Store().value(key);
  }
  if (!value.isValid() || !fallback.isValid()) {
    return value.isValid() ? value : fallback;
  }
  QVariant converted = value;
  return converted.convert(fallback.metaType()) ? converted : fallback;
}

void Remember(const QString& key, const QVariant& value) {
  TWriteBehind::Instance().Put(key, value);
}

void FlushRemembered() {
  TWriteBehind::Instance().Flush();
}
