// TEvent over a manual-reset Win32 event.

#include <windows.h>

#include <vector>

#include "Event.h"

namespace {

HANDLE Native(const TEvent& event) {
  return reinterpret_cast<HANDLE>(event.NativeHandle());
}

}  // namespace

// Gives null when the system cannot create an event, so the result needs a test before use. The
// new event starts unsignalled.
std::unique_ptr<TEvent> TEvent::Create() {
  HANDLE handle = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (handle == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<TEvent>(new TEvent(reinterpret_cast<std::intptr_t>(handle)));
}

TEvent::~TEvent() {
  ::CloseHandle(Native(*this));
}

void TEvent::Set() {
  // The flag goes up before the signal, so a thread woken by this call already finds it set.
  set_.store(true, std::memory_order_release);
  ::SetEvent(Native(*this));
}

void TEvent::Reset() {
  set_.store(false, std::memory_order_release);
  ::ResetEvent(Native(*this));
}

// Handles keep the order of the span, so the result is an index into it. The system call takes 1
// to 64 handles; an empty or longer list ends as WaitFailed.
int WaitForEvents(std::span<TEvent* const> events, int timeoutMs) {
  std::vector<HANDLE> handles;
  handles.reserve(events.size());
  for (TEvent* event : events) {
    handles.push_back(Native(*event));
  }
  // The lowest signalled index wins, as the callers expect.
  const DWORD r = ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                           timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (r == WAIT_TIMEOUT) {
    return WaitTimedOut;
  }
  if (r < WAIT_OBJECT_0 + handles.size()) {
    return static_cast<int>(r - WAIT_OBJECT_0);
  }
  return WaitFailed;
}
