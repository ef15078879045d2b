#pragma once
// The capture's files, written on a thread of their own: the window hands each block over and goes on,
// and the thread writes it straight to the file (no buffer of the program's own) the moment it comes.
// Only blocks that come faster than one per kGather (a flood far beyond a serial line's rate) are
// gathered, for at most kGather, into one write. A crash or kill therefore loses at most the block in
// flight at serial rates and kGather's worth in a flood, and the file is always a prefix of what was
// handed over.
//
// The window never waits for the disk (a hung network mount, a dying stick): when more than kMaxQueued
// bytes would wait, writing stops at once and what waited is counted as not written; a stop waits at
// most kStopWait for what is waiting to be written, then leaves the thread to finish its write alone.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class TCaptureWriter {
 public:
  static constexpr qint64 kMaxQueued = qint64{32} << 20;
  static constexpr std::chrono::milliseconds kGather{2};
  static constexpr qint64 kGatherBytes = qint64{64} << 10;
  static constexpr std::chrono::milliseconds kStopWait{1000};

  // name(now, sequence) names a file begun at now.
  using TName = std::function<QString(const QDateTime& now, int sequence)>;
  // Writes the bytes to the file; false with the reason. The disk, unless a test plays it.
  using TSink = std::function<bool(QFile& file, const QByteArray& bytes, QString* error)>;

  // failed(reason) is called on the writing thread, once, when a write or the next file fails (the writer
  // then drops what follows); never after a stop has returned.
  explicit TCaptureWriter(std::function<void(const QString& reason)> failed, TSink sink = {});
  ~TCaptureWriter();
  TCaptureWriter(const TCaptureWriter&) = delete;
  TCaptureWriter& operator=(const TCaptureWriter&) = delete;

  // Begins the first file, never over an existing one, and starts the thread; false with the reason.
  bool Start(const QDateTime& now, TName name, QString* error);
  // False when the bytes found no room: writing has then stopped, and Failure says how many bytes were not
  // written (these and all that waited).
  bool Write(QByteArray bytes);
  // The blocks handed over before this go to a file begun now.
  void Roll(const QDateTime& now);
  // Writes what is waiting, closes the file and ends the thread, waiting at most `wait` for that; returns
  // the bytes handed over that were not written by then: those still waiting are dropped, and the write
  // under way is left to finish or fail on its own.
  qint64 Stop(std::chrono::milliseconds wait = kStopWait);
  QString FileName() const;
  // Why writing failed, once it has.
  std::optional<QString> Failure() const;

 private:
  struct TShared;
  struct TItem;
  static void Run(const std::shared_ptr<TShared>& shared);
  static bool OpenNext(TShared& shared, const QDateTime& now, QString* error);
  bool Push(TItem item);

  std::function<void(const QString&)> failed_;
  TSink sink_;
  // Shared with the thread, which may outlive a stop that could not wait for it.
  std::shared_ptr<TShared> shared_;
  std::thread thread_;
};
