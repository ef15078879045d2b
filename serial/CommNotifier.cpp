/*
 * Carries notifications from the port's threads to the owner's thread through Qt's event queue.
 * Post wraps code, number and block in a TCommEvent and queues it; event() later runs the matching
 * TComm handler. The event's destructor returns the block's bytes to the receive budget, and an
 * opening number tells hang-up requests of an earlier opening from current ones.
 */
#include "CommNotifier.h"

#include <cstring>

#include <QCoreApplication>
#include <new>

#include "ReceiveBudget.h"
#include "TComm.h"

// The codes start at 1025, above QEvent::User (1000), so they do not clash with Qt's built-in
// types.
TCommEvent::TCommEvent(TCommMessage code, std::uint32_t param, QByteArray block,
                       std::shared_ptr<TReceiveBudget> budget)
    : QEvent(static_cast<QEvent::Type>(code)),
      Param(param),
      Block(std::move(block)),
      budget_(std::move(budget)) {}

TCommEvent::~TCommEvent() {
  if (budget_) {
    budget_->Release(Block.size());
  }
}

bool TCommNotifier::Post(TCommMessage code, std::uint32_t param, QByteArray block,
                         std::shared_ptr<TReceiveBudget> budget) {
  try {
    // Read before the move below empties the block.
    const qsizetype size = block.size();
    auto event = std::make_unique<TCommEvent>(code, param, std::move(block), budget);
    event->Opening = opening_.load(std::memory_order_relaxed);
    {
      std::lock_guard lock(posting_);
      // Comes before postEvent so that the acquire load in event() can pair with it; the count
      // itself is not used.
      posted_.fetch_add(1, std::memory_order_release);
      QCoreApplication::postEvent(this, event.release());
    }
    // Counted once posted, so a count the owner sees is a notification it can handle. The owner may
    // handle it first; the count is briefly low then, never lost.
    if (budget) {
      budget->Add(size);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TCommNotifier::event(QEvent* e) {
  posted_.load(std::memory_order_acquire);
  const auto* n = dynamic_cast<const TCommEvent*>(e);
  if (n == nullptr) {
    // Qt's own events, such as a deferred delete, still need the base class.
    return QObject::event(e);
  }
  switch (static_cast<int>(e->type())) {
    case MsgDataReceived:
      if (comm_.OnReceiveData) {
        comm_.OnReceiveData(&comm_, n->Block.constData(), static_cast<std::uint16_t>(n->Param & 0xFFFF));
      }
      break;
    case MsgReceiveError:
      if (comm_.OnReceiveError) {
        comm_.OnReceiveError(&comm_, n->Param);
      }
      if (comm_.OnReceiveErrorCounts) {
        comm_.OnReceiveErrorCounts(&comm_, n->Param, TallyFromBlock(n->Block));
      }
      break;
    case MsgHangupRequest:
      // Closing the port is the owner's decision.
      if (n->Opening != opening_.load(std::memory_order_relaxed)) {
        // A request stamped 3 and handled after NextOpening made the number 4 ends here, leaving
        // lastHangupError_ as it was.
        break;
      }
      lastHangupError_ = static_cast<int>(n->Param);
      if (comm_.OnRequestHangup) {
        comm_.OnRequestHangup(&comm_);
      }
      break;
    case MsgModemChange:
      if (comm_.OnModemStateChange) {
        comm_.OnModemStateChange(&comm_, n->Param);
      }
      break;
    case MsgSendQueueEmpty:
      if (comm_.OnSendDataEmpty) {
        comm_.OnSendDataEmpty(&comm_);
      }
      break;
    default:
      break;
  }
  return true;
}

QByteArray TallyBlock(const TLineErrorTally& tally) {
  return QByteArray(reinterpret_cast<const char*>(&tally), sizeof tally);
}

TLineErrorTally TallyFromBlock(const QByteArray& block) {
  TLineErrorTally tally;
  // An empty block, as from a post without a tally, leaves the default with Counted false.
  if (block.size() == static_cast<qsizetype>(sizeof tally)) {
    std::memcpy(&tally, block.constData(), sizeof tally);
  }
  return tally;
}
