#pragma once
// A connected, non-blocking socket for the network devices. The calls differ per platform: one file each
// in posix/ and win32/, chosen in CMake; the errors of each are mapped in its SocketError file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "CommDevice.h"
#include "NetAddress.h"

class TEvent;
class TNetSocket;

struct TNetConnection {
  std::unique_ptr<TNetSocket> Socket;
  int Error = 0;  // the platform's code when there is no socket
};

class TNetSocket {
 public:
  // Resolves the address and connects to the first of its addresses that answers (UDP: binds as asked and
  // fixes the far side). A TCP connection is waited for up to timeoutMs in all; setting `cancel` (may be
  // null) ends the wait at once.
  static TNetConnection Connect(const TNetAddress& address, TEvent* cancel, int timeoutMs);

  ~TNetSocket();
  TNetSocket(const TNetSocket&) = delete;
  TNetSocket& operator=(const TNetSocket&) = delete;

  bool Datagram() const { return datagram_; }
  // As TCommDevice's transfers. A stream that the far side ended reads Gone; a datagram socket reads one
  // datagram a call (cut to `size`), and a datagram the far host refused is no failure.
  TIoResult Send(const char* bytes, std::size_t size);
  TIoResult Receive(char* buffer, std::size_t size);
  // As TCommDevice::Wait.
  TDeviceWait Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs);

 private:
  TNetSocket(std::intptr_t handle, bool datagram) : handle_(handle), datagram_(datagram) {}
  std::intptr_t handle_;
  bool datagram_;
};

// The one place where the platform's socket error codes become the device layer's outcomes.
TIoResult SocketFailure(int error, bool datagram);
// The platform's code for a network port name that cannot be read (no host, no port, a bad option).
int MalformedNameError();
