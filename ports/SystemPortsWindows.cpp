// The serial ports Windows knows: the values of HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, whose
// data are the port names (COM1, COM10, ...). Drivers write them; nothing here writes the registry, and
// nothing is opened to probe them.
#include <windows.h>

#include "SystemPorts.h"

namespace ports {

namespace {

// UTF-8, the encoding of every name the ports library hands out.
std::string Utf8(const wchar_t* text, int length) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
  }
  return out;
}

}  // namespace

TPortSources SystemPortSources() {
  return {};  // Windows keeps the list in one registry key
}

// The names in the order the registry gives them; false when the key cannot be opened (no serial port
// has been seen since the system started).
bool ReadSerialPorts(const TPortSources& /*sources*/, std::vector<std::string>& ports) {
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
      ports.push_back(Utf8(data, static_cast<int>(length)));
    }
  }
  ::RegCloseKey(key);
  return true;
}

}  // namespace ports
