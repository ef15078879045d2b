#pragma once
// The one place where Win32 error codes become the device layer's outcomes.

#include <cstdint>

#include "CommDevice.h"

TCommStatus StatusFromWin32(std::uint32_t error);
TIoResult FailureFromWin32(std::uint32_t error);
// The calling thread's last error, mapped.
TIoResult LastFailure();
