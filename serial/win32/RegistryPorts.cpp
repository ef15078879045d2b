#include "RegistryPorts.h"

#include <windows.h>

bool ReadRegistryPorts(std::vector<std::u16string>& ports) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  ports.clear();
  for (DWORD i = 0;; ++i) {
    // Value names are the drivers' device paths (\Device\Serial0); 16383 characters is the registry's limit.
    wchar_t name[16384];
    DWORD nameLength = 16384;
    wchar_t data[256];
    DWORD dataBytes = sizeof data;
    DWORD type = 0;
    const LSTATUS r =
        ::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes);
    if (r == ERROR_NO_MORE_ITEMS) {
      break;
    }
    if (r != ERROR_SUCCESS || type != REG_SZ) {
      continue;  // a name too long for a port, or not text: not a port
    }
    // The data need not end in a zero.
    std::size_t length = dataBytes / sizeof(wchar_t);
    while (length > 0 && data[length - 1] == L'\0') {
      --length;
    }
    if (length > 0) {
      ports.emplace_back(reinterpret_cast<const char16_t*>(data), length);
    }
  }
  ::RegCloseKey(key);
  return true;
}
