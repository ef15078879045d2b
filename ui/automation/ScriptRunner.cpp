/*
 * Runs a script on its own thread and moves data between it and the window's thread in both
 * directions. Received text goes in through TScriptFeed, where a mutex and a condition variable
 * let the script wait for it; sends, log lines and output-line changes go out as queued calls on
 * the TScriptRunner. Start clears the feed, makes a new worker and starts the thread; RunScript
 * leaves the outcome in the worker; Done, back on the runner's thread, reads it and emits
 * Finished. A stop has to reach both the engine and the feed, since the script may be computing or
 * waiting.
 */
#include "ScriptRunner.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QRegularExpression>
#include <QThread>
#include <QVariant>
#include <chrono>

#include "HexText.h"

// TScriptFeed

void TScriptFeed::Append(const QString& text) {
  {
    const std::lock_guard lock(mutex_);
    text_ += text;
    // With 1048600 characters held, 24 over the limit of 1048576, the 24 oldest go and are counted
    // for TakeDropped.
    if (text_.size() > kMaxChars) {
      const qsizetype over = text_.size() - kMaxChars;
      text_.remove(0, over);
      dropped_ += over;
    }
  }
  changed_.notify_all();
}

TScriptFeed::TWait TScriptFeed::Take(const std::function<qsizetype(const QString&, QString*)>& found,
                                     int timeoutMs, QString* out) {
  // The deadline is fixed once, so text that keeps arriving without a match does not stretch the
  // timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopped_) {
      return TWait::Stopped;
    }
    // found runs under the lock and must not call back into the feed. The text before the match
    // goes too: looking for OK> in "ab OK> x" gives the end 6 and leaves " x".
    const qsizetype end = found(text_, out);
    if (end >= 0) {
      text_.remove(0, end);
      return TWait::Found;
    }
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last look at the deadline, for text or a stop that came along with it; if there is
      // either, the loop goes round once more and returns it from above.
      if (!stopped_ && (found(text_, out) < 0)) {
        return TWait::TimedOut;
      }
    }
  }
}

bool TScriptFeed::Sleep(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [this] { return stopped_; });
  return !stopped_;
}

void TScriptFeed::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

void TScriptFeed::Clear() {
  const std::lock_guard lock(mutex_);
  text_.clear();
  dropped_ = 0;
  // A stop stays in force until here; without this reset a new script's first wait would end as
  // Stopped.
  stopped_ = false;
}

qsizetype TScriptFeed::TakeDropped() {
  const std::lock_guard lock(mutex_);
  return std::exchange(dropped_, 0);
}

// The script's thread: the engine, and a way for the window's thread to interrupt it.
class TScriptWorker {
 public:
  void Interrupt() {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
    if (engine_ != nullptr) {
      engine_->setInterrupted(true);
    }
  }
  void SetEngine(QJSEngine* engine) {
    const std::lock_guard lock(mutex_);
    engine_ = engine;
    // An interrupt that came before the engine existed was just noted, and takes effect here.
    // SetEngine(nullptr) after the run keeps a later Interrupt from reaching a destroyed engine.
    if (engine_ != nullptr && interrupted_) {
      engine_->setInterrupted(true);
    }
  }
  bool Interrupted() {
    const std::lock_guard lock(mutex_);
    return interrupted_;
  }

  // ok and message are written by the script's thread without the lock, and read by Done after it
  // has waited for that thread to end.
  bool ok = false;
  QString message;

 private:
  std::mutex mutex_;
  QJSEngine* engine_ = nullptr;
  bool interrupted_ = false;
};

// The functions a script calls, run on the script's thread.
class TScriptApi : public QObject {
  Q_OBJECT
 public:
  TScriptApi(QJSEngine& engine, TScriptRunner& runner, TScriptFeed& feed, TEncoding encoding)
      : engine_(engine), runner_(runner), feed_(feed), codec_(encoding) {}

  Q_INVOKABLE bool send(const QJSValue& data) { return Send(Bytes(data)); }
  Q_INVOKABLE bool sendHex(const QString& hex) { return Send(HexTextToBytes(hex.toLatin1())); }

  Q_INVOKABLE QJSValue expect(const QJSValue& pattern, int timeoutMs = 5000) {
    NoteDropped();
    QString match;
    std::function<qsizetype(const QString&, QString*)> found;
    QString shown;
    if (pattern.isRegExp()) {
      const QRegularExpression re = pattern.toVariant().toRegularExpression();
      shown = QStringLiteral("/%1/").arg(re.pattern());
      found = [re](const QString& text, QString* out) -> qsizetype {
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch()) {
          return -1;
        }
        *out = m.captured();
        return m.capturedEnd();
      };
    } else {
      const QString needle = pattern.toString();
      shown = QStringLiteral("“%1”").arg(needle);
      found = [needle](const QString& text, QString* out) -> qsizetype {
        const qsizetype at = text.indexOf(needle);
        if (at < 0) {
          return -1;
        }
        *out = needle;
        return at + needle.size();
      };
    }
    switch (feed_.Take(found, timeoutMs, &match)) {
      case TScriptFeed::TWait::Found:
        return QJSValue(match);
      case TScriptFeed::TWait::TimedOut:
        engine_.throwError(QJSValue::GenericError,
                           tr("expect：%1 ms 内没有等到 %2").arg(timeoutMs).arg(shown));
        return {};
      case TScriptFeed::TWait::Stopped:
        break;
    }
    return {};
  }

  Q_INVOKABLE QJSValue readLine(int timeoutMs = 5000) {
    NoteDropped();
    QString line;
    const auto found = [](const QString& text, QString* out) -> qsizetype {
      // For "OK\r\n" at is 3, the \r at 2 is left off, OK is returned and 4 characters are
      // consumed. For a lone \n at is 0, and there is no character before it to look at.
      const qsizetype at = text.indexOf(u'\n');
      if (at < 0) {
        return -1;
      }
      *out = text.left(at > 0 && text[at - 1] == u'\r' ? at - 1 : at);
      return at + 1;
    };
    if (feed_.Take(found, timeoutMs, &line) == TScriptFeed::TWait::Found) {
      return QJSValue(line);
    }
    return QJSValue(QJSValue::NullValue);
  }

  Q_INVOKABLE void wait(int ms) { feed_.Sleep(ms); }

  Q_INVOKABLE void log(const QJSValue& text) { Log(text.toString()); }

  Q_INVOKABLE void setDtr(bool on) {
    OnWindow([on](TScriptRunner& r) {
      if (r.actions_.setDtr) {
        r.actions_.setDtr(on);
      }
    });
  }
  Q_INVOKABLE void setRts(bool on) {
    OnWindow([on](TScriptRunner& r) {
      if (r.actions_.setRts) {
        r.actions_.setRts(on);
      }
    });
  }

 private:
  QByteArray Bytes(const QJSValue& data) const {
    if (data.isString()) {
      return codec_.Encode(data.toString());
    }
    const QVariant variant = data.toVariant();
    if (variant.typeId() == QMetaType::QByteArray) {
      return variant.toByteArray();
    }
    QByteArray bytes;
    const int length = data.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i) {
      // The low eight bits are kept: 257 becomes 1 and -1 becomes 255.
      bytes.append(static_cast<char>(data.property(static_cast<quint32>(i)).toInt() & 0xFF));
    }
    return bytes;
  }

  // Handed to the window; the script does not wait for the line.
  bool Send(const QByteArray& bytes) {
    OnWindow([bytes](TScriptRunner& r) { r.actions_.send(bytes); });
    return true;
  }

  void Log(const QString& text) {
    OnWindow([text](TScriptRunner& r) { emit r.Log(text); });
  }

  void NoteDropped() {
    if (const qsizetype dropped = feed_.TakeDropped()) {
      Log(tr("脚本跟不上收到的数据：最早的 %1 个字符已丢弃").arg(dropped));
    }
  }

  template <class F>
  void OnWindow(F f) {
    TScriptRunner* runner = &runner_;
    // f is copied into the event and runs later on the runner's thread, so it has to hold its data
    // by value. Events to one object keep their order, so a script's last sends and log lines come
    // before the Done that ends it.
    QMetaObject::invokeMethod(
        runner, [runner, f] { f(*runner); }, Qt::QueuedConnection);
  }

  QJSEngine& engine_;
  TScriptRunner& runner_;
  TScriptFeed& feed_;
  TTextCodec codec_;
};

namespace {

// The API's functions, as globals of their own: an error they throw names the script's line.
const char* const kFunctions[] = {"send", "sendHex", "expect", "readLine", "wait", "log", "setDtr", "setRts"};

void RunScript(TScriptWorker& worker, TScriptRunner& runner, TScriptFeed& feed, const QString& code,
               const QString& name, const TScriptPort& port, TEncoding encoding) {
  QJSEngine engine;
  TScriptApi api(engine, runner, feed, encoding);
  // api lives on this stack; without this call the engine's garbage collector could take ownership
  // and delete it.
  QJSEngine::setObjectOwnership(&api, QJSEngine::CppOwnership);
  const QJSValue apiValue = engine.newQObject(&api);
  for (const char* function : kFunctions) {
    engine.globalObject().setProperty(QString::fromLatin1(function),
                                      apiValue.property(QString::fromLatin1(function)));
  }
  QJSValue portValue = engine.newObject();
  portValue.setProperty(QStringLiteral("name"), port.name);
  portValue.setProperty(QStringLiteral("baud"), port.baud);
  portValue.setProperty(QStringLiteral("dataBits"), port.dataBits);
  portValue.setProperty(QStringLiteral("parity"), port.parity);
  portValue.setProperty(QStringLiteral("stopBits"), port.stopBits);
  engine.globalObject().setProperty(QStringLiteral("port"), portValue);
  worker.SetEngine(&engine);
  const QJSValue result = engine.evaluate(code, name, 1);
  worker.SetEngine(nullptr);
  // Looked at before the result, because an interrupted evaluation also comes back as an error.
  // The message stays empty; Done puts the reason given to Stop in its place.
  if (worker.Interrupted()) {
    worker.ok = false;
    return;
  }
  if (result.isError()) {
    worker.ok = false;
    worker.message = QCoreApplication::translate("TScriptRunner", "第 %1 行：%2")
                         .arg(result.property(QStringLiteral("lineNumber")).toInt())
                         .arg(result.toString());
    return;
  }
  worker.ok = true;
  worker.message = QCoreApplication::translate("TScriptRunner", "脚本运行完毕");
}

}  // namespace

TScriptRunner::TScriptRunner(TScriptActions actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)), feed_(std::make_shared<TScriptFeed>()) {}

TScriptRunner::~TScriptRunner() {
  if (thread_ != nullptr) {
    worker_->Interrupt();
    feed_->Stop();
    thread_->wait();
    delete thread_;
  }
}

bool TScriptRunner::Start(const QString& code, const QString& name, const TScriptPort& port,
                          TEncoding encoding) {
  if (Running()) {
    return false;
  }
  feed_->Clear();
  stopWhy_.clear();
  worker_ = std::make_shared<TScriptWorker>();
  auto worker = worker_;
  auto feed = feed_;
  thread_ = QThread::create([this, worker, feed, code, name, port, encoding] {
    RunScript(*worker, *this, *feed, code, name, port, encoding);
  });
  thread_->setObjectName(QStringLiteral("script"));
  connect(thread_, &QThread::finished, this, [this] { Done(); });
  thread_->start();
  return true;
}

void TScriptRunner::Stop(const QString& why) {
  if (!Running()) {
    return;
  }
  if (stopWhy_.isEmpty()) {
    stopWhy_ = why.isEmpty() ? tr("脚本已停止") : why;
  }
  // The engine is interrupted before the feed wakes the script, so that a script returning from a
  // wait does not run on to its next statement.
  worker_->Interrupt();
  feed_->Stop();
}

void TScriptRunner::Received(const QString& text) {
  if (Running()) {
    feed_->Append(text);
  }
}

void TScriptRunner::Done() {
  // finished is emitted just before the thread really ends, and a QThread must not be deleted
  // while it is running.
  thread_->wait();
  delete thread_;
  // Cleared before the signal, so that a handler of Finished finds Running() false and can start
  // the next script.
  thread_ = nullptr;
  const bool ok = worker_->ok;
  const QString message = ok || stopWhy_.isEmpty() ? worker_->message : stopWhy_;
  worker_.reset();
  emit Finished(ok, message);
}

#include "ScriptRunner.moc"
