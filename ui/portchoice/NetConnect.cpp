#include "NetConnect.h"

#include <QMetaObject>
#include <QPointer>
#include <mutex>
#include <thread>

#include "Event.h"

// What the opening thread shares with the window: the wake-up for its wait, and whether anyone still
// wants the outcome. The thread is detached (a name lookup cannot be woken), so it holds its own share.
struct TNetConnect::TAttempt {
  std::unique_ptr<TEvent> cancel = TEvent::Create();
  std::mutex lock;
  TNetConnect* owner = nullptr;  // null once abandoned; read and cleared under lock
};

TNetConnect::TNetConnect(QObject* parent) : QObject(parent) {}

TNetConnect::~TNetConnect() {
  Cancel();
}

void TNetConnect::Start(const QString& name) {
  Cancel();
  auto attempt = std::make_shared<TAttempt>();
  attempt->owner = this;
  attempt_ = attempt;
  name_ = name;
  std::thread([attempt, name = name.toStdString()] {
    auto result = std::make_shared<TOpenResult>(OpenCommDeviceCancelable(name, attempt->cancel.get()));
    // Under the lock the owner cannot go away; a call posted to it is dropped by Qt if it goes later.
    std::lock_guard lock(attempt->lock);
    if (attempt->owner != nullptr) {
      TNetConnect* owner = attempt->owner;
      QMetaObject::invokeMethod(
          owner, [owner, attempt, result] { owner->Done(attempt, result); }, Qt::QueuedConnection);
    }
    // An abandoned attempt's connection closes here, on this thread.
  }).detach();
}

void TNetConnect::Cancel() {
  if (!attempt_) {
    return;
  }
  {
    std::lock_guard lock(attempt_->lock);
    attempt_->owner = nullptr;
  }
  if (attempt_->cancel) {
    attempt_->cancel->Set();
  }
  attempt_.reset();
}

void TNetConnect::Done(const std::shared_ptr<TAttempt>& attempt, std::shared_ptr<TOpenResult> result) {
  if (attempt != attempt_) {
    return;  // cancelled after the outcome was posted
  }
  attempt_.reset();
  emit Finished(std::move(result));
}

TCommDeviceFactory PreOpenedFactory(const QString& name, std::shared_ptr<TOpenResult> result,
                                    TCommDeviceFactory otherwise) {
  return [name = name.toStdString(), result = std::move(result),
          otherwise = std::move(otherwise)](const std::string& asked) {
    if (result && asked == name && (result->Device || result->Error != TOpenError::None)) {
      TOpenResult given = std::move(*result);
      *result = {};
      return given;
    }
    return otherwise(asked);
  };
}
