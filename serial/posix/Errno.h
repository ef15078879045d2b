#pragma once
// The one place where errno values become the device layer's outcomes.

#include "CommDevice.h"

TCommStatus StatusFromErrno(int error);
TIoResult FailureFromErrno(int error);
