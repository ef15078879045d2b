// The one place where errno values and resolver codes of the sockets become the device layer's outcomes.

#include <netdb.h>

#include <cerrno>

#include "NetSocket.h"
#include "SocketError.h"

int NameErrno(int resolverCode, int systemError) {
  switch (resolverCode) {
    case EAI_SYSTEM:
      return systemError != 0 ? systemError : EIO;
    case EAI_MEMORY:
      return ENOMEM;
    case EAI_AGAIN:
      // No answer from the name server: as far as we can tell, the network is not there.
      return ENETUNREACH;
    default:
      // The name has no address: "No such device or address".
      return ENXIO;
  }
}

TIoResult SocketFailure(int error, bool datagram) {
  switch (error) {
    case EAGAIN:  // EWOULDBLOCK on Linux
      return {TCommStatus::WouldBlock, 0, error};
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
      // A datagram the far host did not take is lost, like any datagram; the port stays up.
      if (datagram) {
        return {TCommStatus::WouldBlock, 0, error};
      }
      return {TCommStatus::Gone, 0, error};
    case EBADF:
    case ENOTSOCK:
      return {TCommStatus::InvalidHandle, 0, error};
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
    case ENOTCONN:
    case ETIMEDOUT:
    case ENETDOWN:
    case ENETRESET:
    case EHOSTDOWN:
      return {TCommStatus::Gone, 0, error};
    default:
      return {TCommStatus::Failed, 0, error};
  }
}

int MalformedNameError() {
  return EINVAL;
}
