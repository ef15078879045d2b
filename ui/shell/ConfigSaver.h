#pragma once
// A window's list files, written on a thread of their own so that the window never waits for the disk.
// The window turns its list into bytes and hands them over with the file's path; the thread writes each
// file whole (SaveWholeFile). A save handed over while an earlier one of the same file still waits takes
// its place, so a burst of edits writes only the newest bytes; two saves of one file are never written
// out of order. Each write that was made is told once, on the saver's own (the window's) thread, by Saved.
//
// Closing waits for what was handed over, but only so long (a hung network mount, a dying stick): a save
// that has not begun by then is dropped, and the write under way is left to finish on its own.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class TConfigSaver : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kFlushWait{1000};
  // Writes the bytes to the file; false with the reason. The disk, unless a test plays it.
  using TWrite = std::function<bool(const QString& path, const QByteArray& bytes, QString* error)>;

  explicit TConfigSaver(QObject* parent = nullptr, TWrite write = {});
  // Waits at most kFlushWait for what was handed over; tells nobody how it went.
  ~TConfigSaver() override;
  TConfigSaver(const TConfigSaver&) = delete;
  TConfigSaver& operator=(const TConfigSaver&) = delete;

  void Save(const QString& path, QByteArray bytes);
  // True while a save handed over has not yet been told by Saved (or was replaced by one that has not).
  bool Pending() const;
  // Waits at most `wait` for every save handed over to be written, and tells those that were at once;
  // false when some were still waiting or under way.
  bool Flush(std::chrono::milliseconds wait = kFlushWait);

 signals:
  // A write made, in the order they were made; error is the reason when it failed.
  void Saved(const QString& path, bool ok, const QString& error);

 private:
  struct TShared;
  static void Run(const std::shared_ptr<TShared>& shared);
  // Tells the writes made so far.
  void Tell();

  // Shared with the thread, which may outlive a close that could not wait for it.
  std::shared_ptr<TShared> shared_;
  std::thread thread_;
  quint64 handed_ = 0;  // saves handed over
  quint64 told_ = 0;    // the last save told (saves are numbered as handed over)
};
