#pragma once
// Runs one JavaScript script at a time (工具 → 脚本) with QJSEngine on a thread of its own, never the
// window's. The script's API:
//   send(text | bytes)      text in the chosen encoding, or an array / Uint8Array of byte values
//   sendHex(str)            the bytes a hex text spells
//   expect(pattern, ms)     waits for a text or RegExp in what arrived since; returns the match, throws
//                           on timeout
//   readLine(ms)            the next received line without its break; null on timeout
//   wait(ms)                pauses
//   log(text)               a stamped 脚本 line in the receive area and the script's log
//   setDtr(on), setRts(on)  the output lines
//   port.name, port.baud, port.dataBits, port.parity, port.stopBits
// The window hands the script what it received as the receive area decodes it, into a bounded feed: a
// script that falls behind loses the oldest text and is told so in its log. Stop() interrupts the
// script wherever it is, an endless loop or a wait, within milliseconds.

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "TextCodec.h"

class QThread;

struct TScriptPort {
  QString name;
  int baud = 0;
  int dataBits = 8;
  QString parity;
  QString stopBits;
};

// What the window does for a script; each is called on the window's thread.
struct TScriptActions {
  std::function<bool(const QByteArray& bytes)> send;
  std::function<void(bool on)> setDtr;
  std::function<void(bool on)> setRts;
};

// The received text waiting for the script, bounded; shared by the two threads.
class TScriptFeed {
 public:
  static constexpr qsizetype kMaxChars = qsizetype{1} << 20;

  void Append(const QString& text);
  // Waits until `found` finds something in the text (returns its end and fills `out`), the deadline
  // passes or a stop comes; consumes the text up to that end.
  enum class TWait { Found, TimedOut, Stopped };
  TWait Take(const std::function<qsizetype(const QString& text, QString* out)>& found, int timeoutMs,
             QString* out);
  // Sleeps, woken early by a stop; false when stopped.
  bool Sleep(int ms);
  void Stop();
  void Clear();
  // Characters dropped since the last call because the script fell behind.
  qsizetype TakeDropped();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  QString text_;
  qsizetype dropped_ = 0;
  bool stopped_ = false;
};

class TScriptRunner : public QObject {
  Q_OBJECT
 public:
  explicit TScriptRunner(TScriptActions actions, QObject* parent = nullptr);
  ~TScriptRunner() override;

  // Starts a script unless one runs; `name` is how errors and the log refer to it.
  // Its text goes out in `encoding`.
  bool Start(const QString& code, const QString& name, const TScriptPort& port, TEncoding encoding);
  // Interrupts the running script; Finished follows.
  void Stop(const QString& why = QString());
  bool Running() const { return thread_ != nullptr; }
  // What arrived, as the receive area decoded it.
  void Received(const QString& text);

 signals:
  void Log(const QString& text);
  // ok is false for an error, a timeout that was not caught, or a stop; message says which.
  void Finished(bool ok, const QString& message);

 private:
  friend class TScriptApi;
  void Done();

  TScriptActions actions_;
  std::shared_ptr<TScriptFeed> feed_;
  QThread* thread_ = nullptr;
  std::shared_ptr<class TScriptWorker> worker_;
  QString stopWhy_;
};
