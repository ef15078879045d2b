/*
 * Sorts Win32 error codes into transfer outcomes and into broader error kinds, and turns them into
 * UTF-8 text. The two sortings are separate switches and need not agree: ERROR_GEN_FAILURE is an
 * Io kind but a plain Failed status.
 */
#include "Win32Error.h"

#include <windows.h>

#include <string>

#include "SystemError.h"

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

// The raw code travels beside the mapped status, with a transfer count of 0.
TIoResult FailureFromWin32(std::uint32_t error) {
  return {StatusFromWin32(error), 0, static_cast<int>(error)};
}

// Call this straight after the failing function, since another system call may replace the
// thread's last error.
TIoResult LastFailure() {
  return FailureFromWin32(::GetLastError());
}

TSystemErrorKind SystemErrorKind(int error) {
  switch (static_cast<DWORD>(error)) {
    case ERROR_SUCCESS:
      return TSystemErrorKind::None;
    // A comm port is opened exclusively: a second opening is refused as access denied.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return TSystemErrorKind::Busy;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
    case ERROR_INVALID_NAME:
      return TSystemErrorKind::NoDevice;
    case ERROR_BROKEN_PIPE:
    case ERROR_NOT_READY:
    case ERROR_OPERATION_ABORTED:
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_REMOVED:
      return TSystemErrorKind::Io;
    case ERROR_PRIVILEGE_NOT_HELD:
      return TSystemErrorKind::NoAccess;
    default:
      return TSystemErrorKind::Other;
  }
}

std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through this
  // argument, hence the cast of a pointer to a pointer. LocalFree below releases it.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  ::LocalFree(text);
  // System messages usually end in a line break, which would split the text where it is shown.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) {
    // A code the system has no text for still yields something to show, such as "error 99999".
    return "error " + std::to_string(error);
  }
  // Measures first: one UTF-16 unit can take up to three bytes in UTF-8.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}
