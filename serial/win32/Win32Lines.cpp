// Modem lines and break of a Windows comm port.
#include <windows.h>

#include "CommCodes.h"
#include "LineBits.h"
#include "Win32Device.h"
#include "Win32Error.h"

namespace {

// LastFailure runs directly after the call whose result is passed in, before anything else on this
// thread can replace the error code.
TIoResult Done(BOOL ok) {
  return ok ? TIoResult{} : LastFailure();
}

}  // namespace

TIoResult TWin32Device::SetDtr(bool on) {
  return Done(::EscapeCommFunction(handle_, on ? SETDTR : CLRDTR));
}

TIoResult TWin32Device::SetRts(bool on) {
  return Done(::EscapeCommFunction(handle_, on ? SETRTS : CLRRTS));
}

TIoResult TWin32Device::ModemStatus(std::uint32_t& lines) {
  DWORD levels = 0;
  if (!::GetCommModemStatus(handle_, &levels)) {
    // A caller that overlooks the failure sees no line raised, not the levels of an earlier call.
    lines = 0;
    return LastFailure();
  }
  lines = ModemLinesFromWin32(levels);
  return {};
}

TIoResult TWin32Device::SetBreak(bool on) {
  return Done(on ? ::SetCommBreak(handle_) : ::ClearCommBreak(handle_));
}
