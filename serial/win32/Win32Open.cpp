// Opening a port: exclusive, overlapped, a character device with 4 KiB driver queues each way.

#include <windows.h>

#include "CommDevice.h"
#include "DevicePath.h"
#include "Win32Device.h"

namespace {

constexpr DWORD QueueBytes = 4096;

}  // namespace

TOpenResult OpenSerialDevice(const std::string& name) {
  const std::u16string path = DevicePath(WideName(name));
  // Empty here means that the name was empty or not valid UTF-8.
  if (path.empty()) {
    return {nullptr, TOpenError::CannotOpen};
  }
  // The device keeps a read, a write and an event wait in flight together, which needs
  // FILE_FLAG_OVERLAPPED.
  HANDLE handle =
      ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return {nullptr, TOpenError::CannotOpen};
  }
  auto fail = [handle](TOpenError error) {
    ::CloseHandle(handle);
    return TOpenResult{nullptr, error};
  };
  // CreateFile opens disk files too; this turns them away before any comm call.
  if (::GetFileType(handle) != FILE_TYPE_CHAR) {
    return fail(TOpenError::NotACommDevice);
  }
  if (!::SetupComm(handle, QueueBytes, QueueBytes)) {
    return fail(TOpenError::SetupFailed);
  }
  auto device = std::make_unique<TWin32Device>(handle);
  // Not through fail: the device owns the handle by now and closes it in its destructor, so fail
  // would close it twice.
  if (!device->Valid()) {
    return {nullptr, TOpenError::CannotOpen};
  }
  return {std::move(device), TOpenError::None};
}
