#include "PtyMaster.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TPtyMaster::TPtyMaster(std::string& error) {
  fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128] = {};
  if (fd_ < 0 || ::grantpt(fd_) != 0 || ::unlockpt(fd_) != 0 || ::ptsname_r(fd_, name, sizeof name) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    return;
  }
  // Opening the slave once sets it raw; closing it again leaves the master in the state it has whenever no
  // program has the port open, so there is one state to handle, not two.
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (slave < 0 || ::tcgetattr(slave, &raw) != 0) {
    error = std::string(name) + ": " + std::strerror(errno);
    if (slave >= 0) {
      ::close(slave);
    }
    return;
  }
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  ::close(slave);
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  path_ = name;
}

TPtyMaster::~TPtyMaster() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

bool TPtyMaster::Listening() const {
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) >= 0 && (p.revents & POLLHUP) == 0;
}
