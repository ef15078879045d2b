// Network ports on Windows are not built yet: Winsock needs a wait on the socket's event beside the
// component's events (WSAEventSelect), and nothing here could test it. Opening one says so.

#include <winerror.h>

#include "NetSocket.h"

TNetConnection TNetSocket::Connect(const TNetAddress&, TEvent*, int) {
  return {nullptr, static_cast<int>(ERROR_NOT_SUPPORTED)};
}

TNetSocket::~TNetSocket() = default;

TIoResult TNetSocket::Send(const char*, std::size_t) {
  return SocketFailure(static_cast<int>(ERROR_NOT_SUPPORTED), datagram_);
}

TIoResult TNetSocket::Receive(char*, std::size_t) {
  return SocketFailure(static_cast<int>(ERROR_NOT_SUPPORTED), datagram_);
}

TDeviceWait TNetSocket::Wait(std::span<TEvent* const>, bool, bool, int) {
  TDeviceWait result;
  result.Failed = true;
  return result;
}

TIoResult SocketFailure(int error, bool) {
  return {TCommStatus::Unsupported, 0, error};
}

int MalformedNameError() {
  return static_cast<int>(ERROR_INVALID_NAME);
}
