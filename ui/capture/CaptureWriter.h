#pragma once
// The capture's files, written on a thread of their own: the window hands each block over and goes on,
// and the thread writes it straight to the file (no buffer of the program's own) the moment it comes.
// Only blocks that come faster than one per kGather (a flood far beyond a serial line's rate) are
// gathered, for at most kGather, into one write. A crash or kill therefore loses at most the block in
// flight at serial rates and kGather's worth in a flood, and the file is always a prefix of what was
// handed over. When the disk lags, at most kMaxQueued bytes wait; the next hand-over then waits too.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class TCaptureWriter {
 public:
  static constexpr qint64 kMaxQueued = qint64{32} << 20;
  static constexpr std::chrono::milliseconds kGather{2};
  static constexpr qint64 kGatherBytes = qint64{64} << 10;

  // name(now, sequence) names a file begun at now; failed(reason) is called on the writing thread, once,
  // when a write or the next file fails (the writer then drops what follows).
  TCaptureWriter(std::function<QString(const QDateTime& now, int sequence)> name,
                 std::function<void(const QString& reason)> failed);
  ~TCaptureWriter();
  TCaptureWriter(const TCaptureWriter&) = delete;
  TCaptureWriter& operator=(const TCaptureWriter&) = delete;

  // Begins the first file, never over an existing one, and starts the thread; false with the reason.
  bool Start(const QDateTime& now, QString* error);
  void Write(QByteArray bytes);
  // The blocks handed over before this go to a file begun now.
  void Roll(const QDateTime& now);
  // Writes what is waiting, closes the file and ends the thread.
  void Stop();
  QString FileName() const;
  // Why writing failed, once it has.
  std::optional<QString> Failure() const;

 private:
  struct TItem {
    QByteArray bytes;
    std::optional<QDateTime> roll;  // a new file begun at this time, before the bytes
  };
  bool OpenNext(const QDateTime& now, QString* error);
  void Run();
  void Push(TItem item);

  std::function<QString(const QDateTime&, int)> name_;
  std::function<void(const QString&)> failed_;
  std::unique_ptr<QFile> file_;  // the thread's while it runs

  mutable std::mutex mutex_;
  std::condition_variable wake_;     // the thread: work or stop
  std::condition_variable drained_;  // a hand-over waiting for room
  std::deque<TItem> queue_;
  qint64 queued_ = 0;
  bool stopping_ = false;
  QString fileName_;
  std::optional<QString> failure_;
  std::thread thread_;
};
