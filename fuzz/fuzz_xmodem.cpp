// libFuzzer target: the X/YMODEM receiver and sender fed arbitrary bytes at arbitrary times. Neither may
// crash, misuse its sink, keep more than a header announced, ask to be woken in the past, or stay
// unfinished once the line falls silent: with time alone every transfer ends.
//
// Input: byte 0 picks the protocol (bits 0-1) and the machine (bit 2: the sender); then chunks of
// [milliseconds / 20] [length] [bytes].
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "XmodemReceiver.h"
#include "XmodemSender.h"

namespace {

void Fail(int line) {
  std::fprintf(stderr, "fuzz_xmodem.cpp:%d: check failed\n", line);
  std::abort();
}
#define Check(ok) ((ok) ? void() : Fail(__LINE__))

class TCheckedSink : public TReceiveSink {
 public:
  bool Begin(const TFileInfo& info, QString*) override {
    Check(!open_);
    open_ = true;
    size_ = info.size;
    written_ = 0;
    return true;
  }
  bool Write(QByteArrayView data, QString* error) override {
    Check(open_);
    written_ += data.size();
    Check(size_ < 0 || written_ <= size_);
    if (written_ > (1 << 22)) {
      *error = QStringLiteral("full");
      return false;
    }
    return true;
  }
  bool Finish(QString*) override {
    Check(open_);
    Check(size_ < 0 || written_ == size_);
    open_ = false;
    return true;
  }
  void Abort() override { open_ = false; }
  bool open_ = false;

 private:
  qint64 size_ = -1;
  qint64 written_ = 0;
};

class TFixedSource : public TSendSource {
 public:
  int Count() const override { return 2; }
  bool Open(int index, TFileInfo* info, QString*) override {
    *info = {index == 0 ? QStringLiteral("a.bin") : QStringLiteral("b"), index == 0 ? 3000 : 0, 1700000000,
             0};
    left_ = info->size;
    return true;
  }
  bool Read(qint64 max, QByteArray* out, QString*) override {
    const qint64 n = qMin(max, left_);
    *out = QByteArray(n, 'd');
    left_ -= n;
    return true;
  }

 private:
  qint64 left_ = 0;
};

template <class Machine, class Take>
void Drive(Machine& m, const uint8_t* data, size_t size, Take take) {
  TMs now = 0;
  m.Start(now);
  take(now);
  size_t i = 1;
  while (i + 2 <= size) {
    now += data[i] * 20;
    const size_t length = qMin<size_t>(data[i + 1], size - i - 2);
    // Every deadline that passed runs first, as the caller's timer would.
    for (int guard = 0; m.Deadline() >= 0 && m.Deadline() <= now; ++guard) {
      Check(guard < 1000);
      const TMs at = m.Deadline();
      m.Tick(at);
      Check(m.Deadline() < 0 || m.Deadline() > at);
      take(at);
    }
    m.Receive(QByteArrayView(reinterpret_cast<const char*>(data + i + 2), static_cast<qsizetype>(length)),
              now);
    take(now);
    i += 2 + length;
  }
  // Silence from here on: the machine must end by itself.
  for (int guard = 0; !m.Finished(); ++guard) {
    Check(guard < 2000 && m.Deadline() >= 0);
    now = qMax(now, m.Deadline());
    m.Tick(now);
    take(now);
  }
  Check(m.Status().state != TTransferState::Running);
  Check(m.Status().state == TTransferState::Done || !m.Status().message.isEmpty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const auto protocol = static_cast<TProtocol>(data[0] & 3);
  if (data[0] & 4) {
    TFixedSource source;
    TXmodemSender sender(protocol, source);
    Drive(sender, data, size, [&](TMs now) {
      int rounds = 0;
      do {
        sender.TakeOutput(now);
      } while (sender.HasOutput() && ++rounds < 1000);
    });
  } else {
    TCheckedSink sink;
    TXmodemReceiver receiver(protocol, sink);
    Drive(receiver, data, size, [&](TMs) { receiver.TakeOutput(); });
    Check(!sink.open_);
  }
  return 0;
}
