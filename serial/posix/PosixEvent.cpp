// TEvent over an eventfd: writing makes it readable (set) until a read drains the counter (reset).

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "Event.h"

std::unique_ptr<TEvent> TEvent::Create() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) {
    return nullptr;
  }
  return std::unique_ptr<TEvent>(new TEvent(fd));
}

TEvent::~TEvent() {
  ::close(static_cast<int>(handle_));
}

void TEvent::Set() {
  set_.store(true, std::memory_order_release);
  const std::uint64_t one = 1;
  // Fails only when the counter is full, and then the event is set already.
  [[maybe_unused]] const ssize_t n = ::write(static_cast<int>(handle_), &one, sizeof one);
}

void TEvent::Reset() {
  set_.store(false, std::memory_order_release);
  std::uint64_t value = 0;
  [[maybe_unused]] const ssize_t n = ::read(static_cast<int>(handle_), &value, sizeof value);
}

int WaitForEvents(std::span<TEvent* const> events, int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(events.size());
  for (TEvent* event : events) {
    fds.push_back({static_cast<int>(event->NativeHandle()), POLLIN, 0});
  }
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    return WaitFailed;
  }
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents & POLLIN) {
      return static_cast<int>(i);
    }
    if (fds[i].revents & (POLLERR | POLLNVAL)) {
      return WaitFailed;
    }
  }
  return WaitTimedOut;
}
