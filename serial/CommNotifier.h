#pragma once
// The component's hidden receiver on the owner's thread. The reader and writer post it notifications;
// each runs the matching event of TComm there, in the order posted. A notification owns its block, so the
// block is released however the notification ends: delivered, its handler throwing, or dropped when the
// receiver is destroyed with notifications still queued.

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CommCodes.h"

class TComm;
class TReceiveBudget;

class TCommEvent final : public QEvent {
 public:
  TCommEvent(TCommMessage code, std::uint32_t param, QByteArray block,
             std::shared_ptr<TReceiveBudget> budget);
  ~TCommEvent() override;
  TCommEvent(const TCommEvent&) = delete;
  TCommEvent& operator=(const TCommEvent&) = delete;

  const std::uint32_t Param;
  const QByteArray Block;

 private:
  std::shared_ptr<TReceiveBudget> budget_;
};

class TCommNotifier final : public QObject {
 public:
  explicit TCommNotifier(TComm& comm) : comm_(comm) {}

  // Any thread. A received block counts against the budget until its notification ends. False when the
  // notification could not be made; the caller then still owns nothing.
  bool Post(TCommMessage code, std::uint32_t param, QByteArray block = {},
            std::shared_ptr<TReceiveBudget> budget = {});
  void PostHangupRequest() { Post(MsgHangupRequest, 0); }

 protected:
  bool event(QEvent* e) override;

 private:
  TComm& comm_;
  // Order the threads' posts among themselves, and each post before its delivery, in terms every race
  // detector sees (Qt's own locks are invisible to ThreadSanitizer). The owner's side takes no lock.
  std::mutex posting_;
  std::atomic<std::uint64_t> posted_{0};
};
