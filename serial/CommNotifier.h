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
#include "CommDevice.h"

class TComm;
class TReceiveBudget;

// A line-error tally as a notification's block, and back (uncounted when the block holds none).
QByteArray TallyBlock(const TLineErrorTally& tally);
TLineErrorTally TallyFromBlock(const QByteArray& block);

class TCommEvent final : public QEvent {
 public:
  TCommEvent(TCommMessage code, std::uint32_t param, QByteArray block,
             std::shared_ptr<TReceiveBudget> budget);
  ~TCommEvent() override;
  TCommEvent(const TCommEvent&) = delete;
  TCommEvent& operator=(const TCommEvent&) = delete;

  const std::uint32_t Param;
  const QByteArray Block;
  std::uint32_t Opening = 0;  // which opening of the port posted it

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
  // `error` is the platform's code for what failed (0: none known), kept for the owner's message.
  void PostHangupRequest(int error = 0) { Post(MsgHangupRequest, static_cast<std::uint32_t>(error)); }

  // Owner's thread, once an opening's threads have ended: its hang-up requests still queued have nothing
  // left to hang up and are dropped, so they cannot close a later opening.
  void NextOpening() { opening_.fetch_add(1, std::memory_order_relaxed); }
  // The code of the last hang-up request handed to the owner.
  int LastHangupError() const { return lastHangupError_; }

 protected:
  bool event(QEvent* e) override;

 private:
  TComm& comm_;
  // Order the threads' posts among themselves, and each post before its delivery, in terms every race
  // detector sees (Qt's own locks are invisible to ThreadSanitizer). The owner's side takes no lock.
  std::mutex posting_;
  std::atomic<std::uint64_t> posted_{0};
  std::atomic<std::uint32_t> opening_{0};
  int lastHangupError_ = 0;
};
