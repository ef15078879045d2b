#include "Win32Error.h"

#include <windows.h>

TCommStatus StatusFromWin32(std::uint32_t error) {
  switch (error) {
    case ERROR_IO_PENDING:
    case ERROR_IO_INCOMPLETE:
      return TCommStatus::WouldBlock;
    case ERROR_INVALID_HANDLE:
      return TCommStatus::InvalidHandle;
    // What a pulled adapter leaves behind; an aborted operation is one the unplug ended.
    case ERROR_BROKEN_PIPE:
    case ERROR_NOT_READY:
    case ERROR_OPERATION_ABORTED:
      return TCommStatus::Gone;
    // A device without modem status or line events (a pseudo-terminal under Wine, some virtual ports).
    case ERROR_NOT_SUPPORTED:
      return TCommStatus::Unsupported;
    default:
      return TCommStatus::Failed;
  }
}

TIoResult FailureFromWin32(std::uint32_t error) {
  return {StatusFromWin32(error), 0, static_cast<int>(error)};
}

TIoResult LastFailure() {
  return FailureFromWin32(::GetLastError());
}
