/*
 * Opens a raw pseudo-terminal pair and moves bytes through its master end. The master is
 * non-blocking, and both transfer directions wait in poll with a time limit, so a silent or full
 * far side cannot hang a test. A descriptor of -1 marks an end already closed, which lets the
 * destructor follow an explicit CloseMaster.
 */
#include "Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

TPty::TPty(bool keepSlaveOpen) {
  char name[128] = {};
  termios raw{};
  cfmakeraw(&raw);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  slavePath_ = QString::fromLocal8Bit(name);
  if (!keepSlaveOpen) {
    ::close(slave_);
    slave_ = -1;
  }
}

TPty::~TPty() {
  CloseMaster();
  if (slave_ >= 0) {
    ::close(slave_);
  }
}

void TPty::CloseMaster() {
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
}

bool TPty::Write(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    }
    // Up to 5 s for each stall, counted anew after progress, not for the whole write.
    pollfd p{master_, POLLOUT, 0};
    if (::poll(&p, 1, 5000) <= 0) {
      return false;
    }
  }
  return true;
}

QByteArray TPty::Read(qsizetype count, std::chrono::milliseconds deadline) {
  QByteArray out;
  const auto end = std::chrono::steady_clock::now() + deadline;
  char buffer[4096];
  while (out.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      break;
    }
    pollfd p{master_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      continue;
    }
    const ssize_t n =
        ::read(master_, buffer, std::min<size_t>(sizeof buffer, static_cast<size_t>(count - out.size())));
    // On Linux the master reads EIO once no slave is open, which ends the loop early with the
    // bytes so far.
    if (n > 0) {
      out.append(buffer, n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return out;
}
