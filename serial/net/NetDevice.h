#pragma once
// A port across the network behind the device interface: raw TCP, UDP datagrams, or Telnet with the
// COM-PORT-OPTION (RFC 2217). The component's threads use it as they use a serial device.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ComPortClient.h"
#include "CommDevice.h"
#include "NetAddress.h"
#include "NetSocket.h"
#include "Telnet.h"

// How long opening waits for a TCP connection by default.
inline constexpr int NetConnectTimeoutMs = 5000;

class TNetDevice final : public TCommDevice {
 public:
  TNetDevice(std::unique_ptr<TNetSocket> socket, TNetKind kind);
  ~TNetDevice() override;
  TNetDevice(const TNetDevice&) = delete;
  TNetDevice& operator=(const TNetDevice&) = delete;

  bool SetState(const TCommBlock& block) override;
  bool SetTimeouts(const TCommTimeouts& timeouts) override;
  TCommTimeouts Timeouts() const override;
  void Purge(std::uint32_t flags) override;
  TIoResult Read(char* buffer, std::size_t size) override;
  TIoResult Write(const char* bytes, std::size_t size) override;
  TDeviceWait Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) override;
  TIoResult SetEventMask(std::uint32_t mask) override;
  TIoResult StartEventWait(std::uint32_t& events) override;
  TIoResult CheckEventWait(std::uint32_t& events) override;
  TIoResult ClearErrors(std::uint32_t& errors) override;
  TIoResult SetDtr(bool on) override;
  TIoResult SetRts(bool on) override;
  TIoResult ModemStatus(std::uint32_t& lines) override;
  TIoResult SetBreak(bool on) override;
  bool AppliesLineSettings() const override;

 private:
  bool Telnet() const { return kind_ == TNetKind::Rfc2217; }
  TIoResult ReadDatagram(char* buffer, std::size_t size);
  TIoResult ReadTelnet(char* buffer, std::size_t size);
  TIoResult WriteTelnet(const char* bytes, std::size_t size);
  // Sends what waits in pending_ as far as the socket takes it; lock_ held. A dead connection drops it.
  TIoResult FlushLocked();
  // Runs a request of the COM-PORT client and sends what it gives.
  template <class Request>
  void Control(Request request) {
    std::lock_guard lock(lock_);
    request(client_, pending_);
    FlushLocked();
  }

  const std::unique_ptr<TNetSocket> socket_;
  const TNetKind kind_;

  mutable std::mutex timeoutsLock_;
  TCommTimeouts timeouts_;

  // Telnet: the owner's requests, the reader's answers to the server and the writer's data share the
  // connection, so every send on it holds lock_. Commands, and the second half of a doubled 0xFF the
  // socket did not take, wait in pending_ and go before any further data.
  mutable std::mutex lock_;
  TComPortClient client_;
  std::string pending_;
  std::atomic<bool> hasPending_{false};
  std::string escaped_;                         // the writer's
  telnet::TDecoder decoder_;                    // the reader's
  std::vector<telnet::TTelnetEvent> received_;  // the reader's
  std::uint32_t eventMask_ = 0;                 // the reader's

  // UDP: the datagram being handed out, in blocks no larger than the reader's. The reader's alone.
  std::vector<char> datagram_;
  std::size_t datagramAt_ = 0;
  std::size_t datagramEnd_ = 0;
  std::atomic<bool> dropDatagram_{false};
};

// Opens a network port by its name (NetAddress.h), waiting NetConnectTimeoutMs at most for a connection.
TOpenResult OpenNetDevice(const std::string& name);
// Opens a network port; setting `cancel` (may be null) ends the wait for the connection at once.
TOpenResult OpenNetDevice(const TNetAddress& address, TEvent* cancel, int timeoutMs);
