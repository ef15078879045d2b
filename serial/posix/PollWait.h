#pragma once
// The wait of a POSIX device on its descriptor and the component's events, shared by the serial device and
// the network socket.

#include <span>

#include "CommDevice.h"

class TEvent;

struct TPollWait {
  TDeviceWait Wait;
  bool Broken = false;  // the descriptor hung up or failed: the next transfer reports what happened
};

// Waits until an event is set (the lowest index wins), `fd` is ready for what is asked, or timeoutMs passes.
// A descriptor nobody waits on is left out, or its hang-up would end every wait at once.
TPollWait PollWait(std::span<TEvent* const> events, int fd, bool forRead, bool forWrite, int timeoutMs);
