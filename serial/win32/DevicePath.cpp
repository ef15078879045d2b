/*
 * Prepares port names for opening: WideName answers bad UTF-8 with an empty string, which
 * DevicePath passes on unchanged.
 */
#include "DevicePath.h"

#include <windows.h>

// A forward slash also marks a path.
std::u16string DevicePath(const std::u16string& name) {
  if (name.empty() || name.find_first_of(u":\\/") != std::u16string::npos) {
    return name;
  }
  return u"\\\\.\\" + name;
}

std::u16string WideName(const std::string& utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size = static_cast<int>(utf8.size());
  // This first call only measures, in UTF-16 units without a terminator.
  const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (n <= 0) {
    return {};
  }
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size,
                        reinterpret_cast<wchar_t*>(wide.data()), n);
  return wide;
}
