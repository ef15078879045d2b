// Sockets with POSIX calls: getaddrinfo, a non-blocking connect waited on with poll beside the cancel
// event, and poll beside the component's events afterwards.

#include "NetSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "Event.h"
#include "SocketError.h"
#include "posix/PollWait.h"

namespace {

using Clock = std::chrono::steady_clock;

// Owns the list that getaddrinfo allocates, so each return path of Connect frees it. List stays
// null when the lookup fails, hence the test before freeing.
struct TAddrInfo {
  addrinfo* List = nullptr;
  ~TAddrInfo() {
    if (List) {
      ::freeaddrinfo(List);
    }
  }
};

// Resolves host and port; 0, or an errno value (NameErrno's) when the name does not resolve.
int Resolve(const std::string& host, const std::string& port, int type, int family, bool passive,
            TAddrInfo& out) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = type;
  // AI_NUMERICSERV admits only a port number and avoids a service lookup. With AI_PASSIVE and no
  // host, the result is the wildcard address, fit for bind.
  hints.ai_flags = AI_NUMERICSERV | (passive ? AI_PASSIVE : 0);
  // The "0" for an empty port keeps host and service from both being null, which getaddrinfo
  // refuses; in a bind it lets the kernel pick the port.
  const int r = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), port.empty() ? "0" : port.c_str(),
                              &hints, &out.List);
  if (r == 0) {
    return 0;
  }
  return NameErrno(r, errno);
}

// Waits for a connection in progress; 0 when it stands, else the reason.
int AwaitConnection(int fd, TEvent* cancel, Clock::time_point deadline) {
  for (;;) {
    // Rounds up, so 0.4 ms left still waits 1 ms instead of counting as expired.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return ETIMEDOUT;
    }
    // poll skips a negative descriptor, so a missing cancel event needs no separate path. Building
    // the array anew each pass also zeroes revents, so an interrupted poll falls through both
    // tests and loops with the time recomputed.
    pollfd fds[2] = {{fd, POLLOUT, 0}, {cancel ? static_cast<int>(cancel->NativeHandle()) : -1, POLLIN, 0}};
    const int n = ::poll(fds, 2, static_cast<int>(left));
    if (n < 0 && errno != EINTR) {
      return errno;
    }
    // Tested before the socket, so a cancel wins even when the connection completes in the same
    // poll.
    if (fds[1].revents & POLLIN) {
      return ECANCELED;
    }
    // Readiness alone does not mean success: a refused connection wakes poll too. SO_ERROR holds
    // the outcome, 0 when connected.
    if (fds[0].revents) {
      int error = 0;
      socklen_t size = sizeof error;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
        return errno;
      }
      return error;
    }
  }
}

}  // namespace

TNetConnection TNetSocket::Connect(const TNetAddress& address, TEvent* cancel, int timeoutMs) {
  const bool datagram = address.Kind == TNetKind::Udp;
  const int type = datagram ? SOCK_DGRAM : SOCK_STREAM;
  // Set once, before the lookup, and shared by all addresses: with 5000 ms, a first address
  // refused after 200 ms leaves at most 4800 ms for the next.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  TAddrInfo far;
  if (const int error = Resolve(address.Host, address.Port, type, AF_UNSPEC, false, far); error != 0) {
    return {nullptr, error};
  }
  int lastError = EADDRNOTAVAIL;
  for (const addrinfo* a = far.List; a; a = a->ai_next) {
    if (cancel && cancel->IsSet()) {
      return {nullptr, ECANCELED};
    }
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    // Closes this candidate's socket and keeps its error; the last one recorded is returned if no
    // address works.
    auto fail = [&](int error) {
      lastError = error;
      ::close(fd);
    };
    if (datagram && (!address.BindHost.empty() || !address.BindPort.empty())) {
      TAddrInfo local;
      // Resolved in the candidate's own family, because an IPv6 socket cannot be bound to an IPv4
      // address or the reverse.
      if (const int error = Resolve(address.BindHost, address.BindPort, type, a->ai_family, true, local);
          error != 0) {
        fail(error);
        continue;
      }
      if (::bind(fd, local.List->ai_addr, local.List->ai_addrlen) != 0) {
        fail(errno);
        continue;
      }
    }
    // For a datagram socket this only fixes the peer, which lets Send and Receive work without
    // addresses.
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      const int error = errno == EINPROGRESS ? AwaitConnection(fd, cancel, deadline) : errno;
      if (error != 0) {
        fail(error);
        // Cancel and timeout concern the whole attempt, so they end the loop; other errors move on
        // to the next address.
        if (error == ECANCELED || error == ETIMEDOUT) {
          break;
        }
        continue;
      }
    }
    if (!datagram) {
      // Keystrokes go out at once rather than waiting to be joined with later ones.
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return {std::unique_ptr<TNetSocket>(new TNetSocket(fd, datagram)), 0};
  }
  return {nullptr, lastError};
}

TNetSocket::~TNetSocket() {
  ::close(static_cast<int>(handle_));
}

// Makes one transfer and may take fewer bytes than asked; the result carries the count.
// MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that would end
// the process.
TIoResult TNetSocket::Send(const char* bytes, std::size_t size) {
  ssize_t n;
  do {
    n = ::send(static_cast<int>(handle_), bytes, size, MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    return SocketFailure(errno, datagram_);
  }
  return {TCommStatus::Ok, static_cast<std::size_t>(n), 0};
}

TIoResult TNetSocket::Receive(char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::recv(static_cast<int>(handle_), buffer, size, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    return SocketFailure(errno, datagram_);
  }
  // Zero bytes mean end of stream only on TCP with room in the buffer: an empty datagram is valid,
  // and a zero-size read returns 0 as well.
  if (n == 0 && !datagram_ && size > 0) {
    return {TCommStatus::Gone, 0, 0};  // the far side closed the connection
  }
  return {TCommStatus::Ok, static_cast<std::size_t>(n), 0};
}

TDeviceWait TNetSocket::Wait(std::span<TEvent* const> events, bool forRead, bool forWrite, int timeoutMs) {
  // A hang-up or an error shows on the next transfer, which then reports what happened.
  return PollWait(events, static_cast<int>(handle_), forRead, forWrite, timeoutMs).Wait;
}
