/*
 * Polls the events and one descriptor together and turns the answer into a single result. Events
 * are examined first, and a set or failed one returns before the descriptor's readiness is looked
 * at.
 */
#include "PollWait.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "Event.h"

TPollWait PollWait(std::span<TEvent* const> events, int fd, bool forRead, bool forWrite, int timeoutMs) {
  std::vector<pollfd> fds;
  fds.reserve(events.size() + 1);
  for (TEvent* event : events) {
    fds.push_back({static_cast<int>(event->NativeHandle()), POLLIN, 0});
  }
  const short wanted = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0));
  // Goes last, so the index of each event matches its place in fds and back() finds the
  // descriptor.
  fds.push_back({wanted != 0 ? fd : -1, wanted, 0});
  int n;
  do {
    n = ::poll(fds.data(), fds.size(), timeoutMs);
  } while (n < 0 && errno == EINTR);
  TPollWait result;
  if (n < 0) {
    result.Wait.Failed = true;
    return result;
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (fds[i].revents & POLLIN) {
      result.Wait.Event = static_cast<int>(i);
      return result;
    }
    if (fds[i].revents & (POLLERR | POLLNVAL)) {
      result.Wait.Failed = true;
      return result;
    }
  }
  const short r = fds.back().revents;
  result.Broken = r & (POLLHUP | POLLERR | POLLNVAL);
  // A broken descriptor counts as ready for whatever was asked, so the caller attempts the
  // transfer that reveals the cause.
  result.Wait.Readable = forRead && ((r & POLLIN) || result.Broken);
  result.Wait.Writable = forWrite && ((r & POLLOUT) || result.Broken);
  return result;
}
