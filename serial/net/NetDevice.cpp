#include "NetDevice.h"

#include <algorithm>
#include <cstring>

#include "CommCodes.h"

namespace {

// The largest datagram IPv4 carries; one block sent is one datagram, cut to this.
constexpr std::size_t MaxDatagram = 65507;
// Data escaped for Telnet per write: the socket takes about this much at a time on a fast link.
constexpr std::size_t TelnetChunk = 16384;

constexpr TIoResult Unsupported() {
  return {TCommStatus::Unsupported, 0, 0};
}

}  // namespace

TNetDevice::TNetDevice(std::unique_ptr<TNetSocket> socket, TNetKind kind)
    : socket_(std::move(socket)), kind_(kind) {
  if (kind_ == TNetKind::Udp) {
    datagram_.resize(MaxDatagram + 1);
  }
  if (Telnet()) {
    Control([](TComPortClient& client, std::string& out) { out += client.Start(); });
  }
}

TNetDevice::~TNetDevice() {
  if (Telnet()) {
    // What the closing component asked for last (DTR and RTS down) goes if the socket takes it now.
    std::lock_guard lock(lock_);
    FlushLocked();
  }
}

bool TNetDevice::AppliesLineSettings() const {
  if (!Telnet()) {
    return false;
  }
  std::lock_guard lock(lock_);
  return !client_.Refused();
}

bool TNetDevice::SetState(const TCommBlock& block) {
  if (!Telnet()) {
    return false;
  }
  Control([&](TComPortClient& client, std::string& out) { client.SetState(block, out); });
  return true;
}

bool TNetDevice::SetTimeouts(const TCommTimeouts& timeouts) {
  std::lock_guard lock(timeoutsLock_);
  timeouts_ = timeouts;
  return true;
}

TCommTimeouts TNetDevice::Timeouts() const {
  std::lock_guard lock(timeoutsLock_);
  return timeouts_;
}

void TNetDevice::Purge(std::uint32_t flags) {
  const bool rx = flags & (PurgeRxAbort | PurgeRxClear);
  const bool tx = flags & (PurgeTxAbort | PurgeTxClear);
  if (rx) {
    dropDatagram_.store(true);  // the reader drops the rest of a datagram at its next read
  }
  // Pending waits are ended by the close event, set before any purge that should end them. The bytes in
  // flight in the network cannot be called back; the server's queues can.
  if (Telnet()) {
    Control([&](TComPortClient& client, std::string& out) { client.Purge(rx, tx, out); });
  }
}

TIoResult TNetDevice::Read(char* buffer, std::size_t size) {
  switch (kind_) {
    case TNetKind::Udp:
      return ReadDatagram(buffer, size);
    case TNetKind::Rfc2217:
      return ReadTelnet(buffer, size);
    case TNetKind::Tcp:
      break;
  }
  return socket_->Receive(buffer, size);
}

TIoResult TNetDevice::ReadDatagram(char* buffer, std::size_t size) {
  if (dropDatagram_.exchange(false)) {
    datagramAt_ = datagramEnd_ = 0;
  }
  if (datagramAt_ == datagramEnd_) {
    const TIoResult r = socket_->Receive(datagram_.data(), datagram_.size());
    if (r.Status != TCommStatus::Ok) {
      return r;
    }
    datagramAt_ = 0;
    datagramEnd_ = std::min(r.Count, MaxDatagram);
  }
  const std::size_t n = std::min(size, datagramEnd_ - datagramAt_);
  std::memcpy(buffer, datagram_.data() + datagramAt_, n);
  datagramAt_ += n;
  return {TCommStatus::Ok, n, 0, datagramAt_ == datagramEnd_};
}

TIoResult TNetDevice::ReadTelnet(char* buffer, std::size_t size) {
  const TIoResult r = socket_->Receive(buffer, size);
  if (r.Status != TCommStatus::Ok) {
    return r;
  }
  received_.clear();
  const std::size_t n = decoder_.Decode(buffer, r.Count, buffer, received_);
  if (!received_.empty()) {
    Control([&](TComPortClient& client, std::string& out) {
      for (const telnet::TTelnetEvent& event : received_) {
        client.Take(event, out);
      }
    });
  }
  return {TCommStatus::Ok, n, 0};
}

TIoResult TNetDevice::Write(const char* bytes, std::size_t size) {
  switch (kind_) {
    case TNetKind::Udp:
      return socket_->Send(bytes, std::min(size, MaxDatagram));
    case TNetKind::Rfc2217:
      return WriteTelnet(bytes, size);
    case TNetKind::Tcp:
      break;
  }
  return socket_->Send(bytes, size);
}

TIoResult TNetDevice::WriteTelnet(const char* bytes, std::size_t size) {
  std::lock_guard lock(lock_);
  const TIoResult flushed = FlushLocked();
  if (flushed.Status != TCommStatus::Ok) {
    return flushed;
  }
  if (!pending_.empty()) {
    return {TCommStatus::WouldBlock, 0, 0};
  }
  const std::size_t take = std::min(size, TelnetChunk);
  escaped_.clear();
  telnet::AppendData(escaped_, bytes, take);
  const TIoResult sent = socket_->Send(escaped_.data(), escaped_.size());
  if (sent.Status != TCommStatus::Ok) {
    return sent;
  }
  // The bytes whose whole coding went; a doubled 0xFF cut in two counts as sent, its second half waits.
  std::size_t done = telnet::DataThatFits(bytes, take, sent.Count);
  const std::size_t coded = done + static_cast<std::size_t>(std::count(bytes, bytes + done, '\xFF'));
  if (sent.Count > coded) {
    pending_.push_back('\xFF');
    hasPending_.store(true);
    ++done;
  }
  return {TCommStatus::Ok, done, 0};
}

TIoResult TNetDevice::FlushLocked() {
  TIoResult result;
  while (!pending_.empty()) {
    const TIoResult r = socket_->Send(pending_.data(), pending_.size());
    if (r.Status == TCommStatus::WouldBlock) {
      break;
    }
    if (r.Status != TCommStatus::Ok) {
      // The reader hears of a dead connection from its next read; nothing waiting can go any more.
      pending_.clear();
      result = r;
      break;
    }
    pending_.erase(0, r.Count);
  }
  hasPending_.store(!pending_.empty());
  return result;
}

TDeviceWait TNetDevice::Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) {
  // The rest of a datagram is ready at once (only the reader waits for reading).
  const bool staged = forRead && datagramAt_ < datagramEnd_;
  if (staged) {
    timeoutMs = 0;
  }
  // Commands that the socket did not take go as soon as it takes more, whoever waits.
  const bool flush = Telnet() && hasPending_.load();
  TDeviceWait woke = socket_->Wait(events, forRead, forWrite || flush, timeoutMs);
  if (flush && woke.Event < 0 && !woke.Failed && woke.Writable) {
    std::lock_guard lock(lock_);
    FlushLocked();
  }
  woke.Writable = woke.Writable && forWrite;
  woke.Readable = woke.Readable || (staged && woke.Event < 0);
  return woke;
}

TIoResult TNetDevice::SetEventMask(std::uint32_t mask) {
  if (!Telnet()) {
    return Unsupported();
  }
  eventMask_ = mask;
  return {};
}

TIoResult TNetDevice::StartEventWait(std::uint32_t& events) {
  return CheckEventWait(events);
}

TIoResult TNetDevice::CheckEventWait(std::uint32_t& events) {
  if (!Telnet()) {
    return Unsupported();
  }
  std::lock_guard lock(lock_);
  events = client_.TakeEvents(eventMask_);
  return {events != 0 ? TCommStatus::Ok : TCommStatus::WouldBlock, 0, 0};
}

TIoResult TNetDevice::ClearErrors(std::uint32_t& errors) {
  errors = 0;
  if (Telnet()) {
    std::lock_guard lock(lock_);
    errors = client_.TakeErrors();
  }
  return {};
}

TIoResult TNetDevice::SetDtr(bool on) {
  if (!Telnet()) {
    return Unsupported();
  }
  Control([&](TComPortClient& client, std::string& out) { client.SetDtr(on, out); });
  return {};
}

TIoResult TNetDevice::SetRts(bool on) {
  if (!Telnet()) {
    return Unsupported();
  }
  Control([&](TComPortClient& client, std::string& out) { client.SetRts(on, out); });
  return {};
}

TIoResult TNetDevice::ModemStatus(std::uint32_t& lines) {
  lines = 0;
  if (!Telnet()) {
    return Unsupported();
  }
  std::lock_guard lock(lock_);
  lines = client_.ModemLines();
  return {};
}

TIoResult TNetDevice::SetBreak(bool on) {
  if (!Telnet()) {
    return Unsupported();
  }
  Control([&](TComPortClient& client, std::string& out) { client.SetBreak(on, out); });
  return {};
}

TOpenResult OpenNetDevice(const std::string& name) {
  const std::optional<TNetAddress> address = ParseNetAddress(name);
  if (!address) {
    return {nullptr, TOpenError::CannotOpen, MalformedNameError()};
  }
  return OpenNetDevice(*address, nullptr, NetConnectTimeoutMs);
}

TOpenResult OpenNetDevice(const TNetAddress& address, TEvent* cancel, int timeoutMs) {
  TNetConnection connection = TNetSocket::Connect(address, cancel, timeoutMs);
  if (!connection.Socket) {
    return {nullptr, TOpenError::CannotOpen, connection.Error};
  }
  return {std::make_unique<TNetDevice>(std::move(connection.Socket), address.Kind), TOpenError::None, 0};
}
