#include "Errno.h"

#include <cerrno>

TCommStatus StatusFromErrno(int error) {
  switch (error) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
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
