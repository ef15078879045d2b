// Opening a device exclusively. flock is what keeps a second opening out even for root; TIOCEXCL also
// keeps out programs that take no lock.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "CommDevice.h"
#include "LineSettings.h"
#include "PosixDevice.h"

TOpenResult OpenSerialDevice(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return {nullptr, TOpenError::CannotOpen, errno};
  }
  auto fail = [fd](TOpenError error, int code = 0) {
    ::close(fd);
    return TOpenResult{nullptr, error, code};
  };
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return fail(TOpenError::CannotOpen, errno);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
    return fail(TOpenError::NotACommDevice);
  }
  // A character device that is no terminal (/dev/null) has no line to set up.
  if (!IsTerminal(fd)) {
    return fail(TOpenError::SetupFailed);
  }
  ::ioctl(fd, TIOCEXCL);
  return {std::make_unique<TPosixDevice>(fd), TOpenError::None};
}
