// Windows: the port list is the values of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, which the serial drivers
// set and remove as ports come and go (a USB adapter plugged in or pulled out). A thread of the watch's
// own waits for the key's change notification or the stop event, and tells `changed` of each change.
// Where the key is missing (no serial port since the system started), DEVICEMAP is watched until the
// first driver makes it.
// The registry's own notification rather than WM_DEVICECHANGE or CM_Register_Notification: the list is
// read from this key, so its change is the exact news, it comes after the driver has written the name
// (a device interface can arrive first), and it needs no window.
#include <windows.h>

#include <future>
#include <thread>

#include "PortEvents.h"

namespace ports {

namespace {

const wchar_t kDeviceMap[] = L"HARDWARE\\DEVICEMAP";
const wchar_t kPortList[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

}  // namespace

struct TPortEvents::TWatch {
  ~TWatch();
  void Close();
  bool Arm();
  void Run();

  TPortsChanged changed;
  HANDLE stop = nullptr;      // manual-reset, set once by the destructor
  HANDLE notified = nullptr;  // auto-reset, set by the registry
  HKEY key = nullptr;         // the list's key, or DEVICEMAP while the list is missing
  bool onList = false;
  std::promise<void> armed;  // the first watch is in place
  std::thread thread;
};

TPortEvents::TWatch::~TWatch() {
  Close();
  for (HANDLE event : {stop, notified}) {
    if (event != nullptr) {
      ::CloseHandle(event);
    }
  }
}

void TPortEvents::TWatch::Close() {
  if (key != nullptr) {
    ::RegCloseKey(key);
  }
  key = nullptr;
  onList = false;
}

// Asks to be told of the list's next change; false when nothing can be watched. Runs on the watch's
// thread: an asynchronous registry watch ends with the thread that asked for it.
bool TPortEvents::TWatch::Arm() {
  // The list's key is kept open while it lasts: a deleted key refuses a new watch.
  if (onList &&
      ::RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, notified, TRUE) == ERROR_SUCCESS) {
    return true;
  }
  Close();
  for (;;) {
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPortList, 0, KEY_NOTIFY, &key) == ERROR_SUCCESS) {
      onList = true;
      // Values set or removed: ports come and go.
      return ::RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, notified, TRUE) ==
             ERROR_SUCCESS;
    }
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDeviceMap, 0, KEY_NOTIFY, &key) != ERROR_SUCCESS) {
      key = nullptr;
      return false;
    }
    // Keys made below DEVICEMAP: the list's, once the first port arrives.
    if (::RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_NAME, notified, TRUE) != ERROR_SUCCESS) {
      return false;
    }
    HKEY list = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPortList, 0, KEY_NOTIFY, &list) != ERROR_SUCCESS) {
      return true;
    }
    // Made between the two openings: the list itself is watched instead. Closing DEVICEMAP ends its watch
    // by setting the event, which is no news.
    ::RegCloseKey(list);
    Close();
    ::ResetEvent(notified);
  }
}

void TPortEvents::TWatch::Run() {
  bool watching = Arm();
  armed.set_value();
  for (;;) {
    const HANDLE waits[] = {stop, notified};
    if (::WaitForMultipleObjects(watching ? 2 : 1, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
      return;  // stopped, or a wait that failed
    }
    // Watched again before the news goes out: whoever reads the list then misses no later change.
    watching = Arm();
    changed();
  }
}

TPortEvents::TPortEvents(std::vector<std::string>, TDeviceEvents, TPortsChanged changed)
    : watch_(std::make_unique<TWatch>()) {
  TWatch& w = *watch_;
  if (!changed) {
    return;  // nobody to tell
  }
  w.changed = std::move(changed);
  w.stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  w.notified = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (w.stop == nullptr || w.notified == nullptr) {
    return;
  }
  w.thread = std::thread([&w] { w.Run(); });
  w.armed.get_future().wait();
}

TPortEvents::~TPortEvents() {
  if (watch_->thread.joinable()) {
    ::SetEvent(watch_->stop);
    watch_->thread.join();
  }
}

std::vector<int> TPortEvents::Descriptors() const {
  return {};
}

bool TPortEvents::Take(int) {
  return false;
}

bool TPortEvents::UdevRuns() {
  return false;
}

bool TPortEvents::IsPortEvent(const char*, const char*) {
  return false;
}

}  // namespace ports
