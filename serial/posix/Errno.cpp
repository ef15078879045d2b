/*
 * Sorts errno values in two ways: into the status a device transfer returns, and into a broader
 * kind for describing a system error. The two tables differ on purpose, since EAGAIN means "try
 * later" in a transfer but "busy" as an error kind.
 */
#include "Errno.h"

#include <cerrno>
#include <cstring>

#include "SystemError.h"

TCommStatus StatusFromErrno(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the values differ, as a duplicate case label is an error.
    case EWOULDBLOCK:
#endif
      return TCommStatus::WouldBlock;
    case EBADF:
      return TCommStatus::InvalidHandle;
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
      return TCommStatus::Gone;
    // ReadLineSnapshot relies on this outcome to fall back from counters to levels.
    case ENOTTY:
    case EINVAL:
      return TCommStatus::Unsupported;
    default:
      return TCommStatus::Failed;
  }
}

TIoResult FailureFromErrno(int error) {
  return {StatusFromErrno(error), 0, error};
}

TSystemErrorKind SystemErrorKind(int error) {
  switch (error) {
    case 0:
      return TSystemErrorKind::None;
    case EACCES:
    case EPERM:
      return TSystemErrorKind::NoAccess;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return TSystemErrorKind::NoDevice;
    case EBUSY:
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return TSystemErrorKind::Busy;
    case EIO:
    case EPIPE:
      return TSystemErrorKind::Io;
    default:
      return TSystemErrorKind::Other;
  }
}

std::string SystemErrorText(int error) {
  // The locale's messages; Tavrel runs in a UTF-8 locale on every current Linux system.
  return std::strerror(error);
}
