#pragma once
// What a platform's error code means to the person at the port, and the system's own words for it. Each
// platform maps its codes in one place (posix/Errno.cpp, win32/Win32Error.cpp); the window words the
// kinds and adds the system's text.

#include <string>

enum class TSystemErrorKind {
  None,      // no code
  NoAccess,  // the user may not open the device
  NoDevice,  // there is no such device (never was, or it went away)
  Busy,      // another program has the port
  Io,        // reading or writing failed the way a device that went away fails
  Other,
};

TSystemErrorKind SystemErrorKind(int error);
// The system's message for the code, in UTF-8.
std::string SystemErrorText(int error);
