#pragma once
// Carries bytes between a descriptor (a pseudo-terminal's side) and a transfer state machine, or the lrzsz
// relay, on the Qt event loop: what the window does with the port's reader and writer.

#include "LrzszProcess.h"
#include "TransferTypes.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

// One descriptor, read as bytes arrive and written as it takes them.
class TFdEnd {
 public:
  explicit TFdEnd(int fd) : fd_(fd), read_(fd, QSocketNotifier::Read), write_(fd, QSocketNotifier::Write) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    write_.setEnabled(false);
    QObject::connect(&read_, &QSocketNotifier::activated, &read_, [this] { OnRead(); });
    QObject::connect(&write_, &QSocketNotifier::activated, &write_, [this] { Flush(); });
  }
  std::function<void(const QByteArray&)> onBytes;
  std::function<void()> onDrained;
  // Changes what is written, byte by byte (a fault on the line); identity when unset.
  std::function<QByteArray(const QByteArray&)> filter;

  void Write(const QByteArray& bytes) {
    pending_ += filter ? filter(bytes) : bytes;
    Flush();
  }
  // Holds everything written from now on for `ms` (a delayed answer on the line).
  void Stall(int ms) {
    stalled_ = true;
    QTimer::singleShot(ms, &read_, [this] {
      stalled_ = false;
      Flush();
    });
  }
  qsizetype Pending() const { return pending_.size(); }

 private:
  void OnRead() {
    char buffer[65536];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0 && onBytes) {
      onBytes(QByteArray(buffer, n));
    }
  }
  void Flush() {
    if (stalled_) {
      return;
    }
    while (!pending_.isEmpty()) {
      const ssize_t n = ::write(fd_, pending_.constData(), static_cast<size_t>(pending_.size()));
      if (n > 0) {
        pending_.remove(0, n);
        continue;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      write_.setEnabled(true);
      return;
    }
    write_.setEnabled(false);
    if (onDrained) {
      onDrained();
    }
  }
  int fd_;
  QSocketNotifier read_;
  QSocketNotifier write_;
  QByteArray pending_;
  bool stalled_ = false;
};

// A sender or receiver on a descriptor, with the monotonic clock passed in on every call.
template <class Machine>
class TMachineDriver {
 public:
  TMachineDriver(Machine& machine, TFdEnd& end) : m_(machine), end_(end) {
    clock_.start();
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
      m_.Tick(Now());
      Pump();
    });
    end_.onBytes = [this](const QByteArray& bytes) {
      m_.Receive(bytes, Now());
      Pump();
    };
    end_.onDrained = [this] {
      if (Streams()) {
        Pump();
      }
    };
  }
  void Start() {
    m_.Start(Now());
    Pump();
  }
  void Cancel() {
    m_.Cancel(Now());
    Pump();
  }
  TMs Now() const { return clock_.elapsed(); }

 private:
  bool Streams() {
    if constexpr (requires { m_.HasOutput(); }) {
      return m_.HasOutput();
    }
    return false;
  }
  void Pump() {
    do {
      if constexpr (requires { m_.TakeOutput(TMs{}); }) {
        end_.Write(m_.TakeOutput(Now()));
      } else {
        end_.Write(m_.TakeOutput());
      }
    } while (Streams() && end_.Pending() == 0);
    const TMs deadline = m_.Deadline();
    if (deadline >= 0) {
      timer_.start(static_cast<int>(qMax<TMs>(0, deadline - Now())));
    } else {
      timer_.stop();
    }
  }
  Machine& m_;
  TFdEnd& end_;
  QElapsedTimer clock_;
  QTimer timer_;
};

// An lrzsz program on a descriptor, through the relay.
struct TLrzszOnFd {
  TLrzszOnFd(TFdEnd& end) : end_(end) {
    end_.onBytes = [this](const QByteArray& bytes) { process.Feed(bytes); };
    QObject::connect(&process, &TLrzszProcess::Output, &process,
                     [this](const QByteArray& bytes) { end_.Write(bytes); });
    QObject::connect(&process, &TLrzszProcess::Finished, &process, [this](bool ok, const QString& message) {
      finished = true;
      this->ok = ok;
      this->message = message;
    });
  }
  TLrzszProcess process;
  bool finished = false;
  bool ok = false;
  QString message;

 private:
  TFdEnd& end_;
};

// Runs the event loop until `done` or `limitMs` passes. Unlike QTest::qWaitFor it never sleeps between
// rounds, which would add its pause to every answer of a protocol that waits for one per block.
inline bool RunUntil(const std::function<bool()>& done, int limitMs) {
  QEventLoop loop;
  QTimer check;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done() || clock.elapsed() > limitMs) {
      loop.quit();
    }
  });
  check.start(20);
  if (!done()) {
    loop.exec();
  }
  return done();
}
