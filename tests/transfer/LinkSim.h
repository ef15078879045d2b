#pragma once
// Two transfer state machines joined by a simulated line with a clock of its own: bytes take time on the
// wire, and faults can be placed on it (a byte dropped, a bit flipped, the line stalled, noise inserted).
// Nothing sleeps: simulated time jumps to the next delivery or deadline.

#include "TransferTypes.h"

#include <deque>
#include <functional>
#include <vector>

struct TEndpoint {
  std::function<void(QByteArrayView, TMs)> receive;
  std::function<void(TMs)> tick;
  std::function<QByteArray(TMs)> take;
  std::function<bool()> hasOutput;
  std::function<TMs()> deadline;
  std::function<bool()> finished;
};

template <class Machine>
TEndpoint SenderEndpoint(Machine& m) {
  return {[&m](QByteArrayView b, TMs now) { m.Receive(b, now); },
          [&m](TMs now) { m.Tick(now); },
          [&m](TMs now) { return m.TakeOutput(now); },
          [&m] { return m.HasOutput(); },
          [&m] { return m.Deadline(); },
          [&m] { return m.Finished(); }};
}

template <class Machine>
TEndpoint ReceiverEndpoint(Machine& m) {
  return {[&m](QByteArrayView b, TMs now) { m.Receive(b, now); },
          [&m](TMs now) { m.Tick(now); },
          [&m](TMs) { return m.TakeOutput(); },
          [] { return false; },
          [&m] { return m.Deadline(); },
          [&m] { return m.Finished(); }};
}

struct TFault {
  enum Kind { Drop, Flip, Stall, Noise };
  int direction;  // 0: from the first endpoint to the second, 1: back
  qint64 atByte;  // the byte of that direction it hits, counted from 0
  Kind kind;
  int value = 0;          // Flip: the bit; Stall: milliseconds
  QByteArray noise = {};  // Noise: inserted before the byte
};

class TLinkSim {
 public:
  TLinkSim(TEndpoint first, TEndpoint second, int bytesPerMs = 12)
      : ends_{std::move(first), std::move(second)}, usPerByte_(1000 / bytesPerMs) {}

  void AddFault(const TFault& fault) { faults_.push_back(fault); }

  // Runs until both ends are finished; false when `limit` (simulated ms) passes first: a hang.
  bool Run(TMs limit) {
    while (now_ <= limit) {
      for (int side = 0; side < 2; ++side) {
        Pump(side);
      }
      for (int dir = 0; dir < 2; ++dir) {
        QByteArray arrived;
        auto& q = dirs_[dir].queue;
        while (!q.empty() && q.front().first <= now_ * 1000) {
          arrived.append(q.front().second);
          q.pop_front();
        }
        if (!arrived.isEmpty()) {
          if (qEnvironmentVariableIsSet("LINK_TRACE")) {
            qDebug("%lld %s %lld: %s", now_, dir == 0 ? "->" : "<-", static_cast<long long>(arrived.size()),
                   arrived.left(6).toHex(' ').constData());
          }
          ends_[1 - dir].receive(arrived, now_);
        }
      }
      for (int side = 0; side < 2; ++side) {
        const TMs deadline = ends_[side].deadline();
        if (deadline >= 0 && deadline <= now_) {
          ends_[side].tick(now_);
        }
        Pump(side);
      }
      if (ends_[0].finished() && ends_[1].finished()) {
        return true;
      }
      TMs next = limit + 1;
      for (int side = 0; side < 2; ++side) {
        const TMs deadline = ends_[side].deadline();
        if (deadline >= 0) {
          next = qMin(next, deadline);
        }
        if (!dirs_[side].queue.empty()) {
          next = qMin(next, (dirs_[side].queue.front().first + 999) / 1000);
        }
        if (ends_[side].hasOutput() && dirs_[side].queue.size() < 4096) {
          next = now_ + 1;
        }
      }
      now_ = qMax(now_ + 1, next);
    }
    return false;
  }

  TMs Now() const { return now_; }

 private:
  struct TDirection {
    std::deque<std::pair<qint64, char>> queue;  // (microsecond of arrival, byte)
    qint64 count = 0;
    qint64 freeAtUs = 0;
  };

  void Pump(int side) {
    if (dirs_[side].queue.size() >= 4096 && ends_[side].hasOutput()) {
      return;  // the line is full; a streaming sender waits for room
    }
    const QByteArray bytes = ends_[side].take(now_);
    for (char byte : bytes) {
      Put(side, byte);
    }
  }

  void Put(int dir, char byte) {
    TDirection& d = dirs_[dir];
    const qint64 index = d.count++;
    for (const TFault& f : faults_) {
      if (f.direction != dir || f.atByte != index) {
        continue;
      }
      switch (f.kind) {
        case TFault::Drop:
          return;
        case TFault::Flip:
          byte = static_cast<char>(byte ^ (1 << f.value));
          break;
        case TFault::Stall:
          d.freeAtUs = qMax(d.freeAtUs, now_ * 1000) + f.value * 1000LL;
          break;
        case TFault::Noise:
          for (char n : f.noise) {
            Append(d, n);
          }
          break;
      }
    }
    Append(d, byte);
  }

  void Append(TDirection& d, char byte) {
    d.freeAtUs = qMax(d.freeAtUs, now_ * 1000) + usPerByte_;
    d.queue.emplace_back(d.freeAtUs, byte);
  }

  TEndpoint ends_[2];
  TDirection dirs_[2];
  std::vector<TFault> faults_;
  qint64 usPerByte_;
  TMs now_ = 0;
};
