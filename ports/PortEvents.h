#pragma once
// What may change the port list.
// Linux: descriptors to wait on: the kernel's tty events through udev where udev runs, and changes in the
// folders where ports appear (/dev, /dev/serial/by-id, the runtime folder of the virtual devices), watched
// with inotify. A folder that does not exist yet is watched through the nearest one above it that does,
// and taken on as soon as it appears.
// Windows: no descriptor; the registry's port list, which drivers write as ports come and go, is watched
// on a thread of the watch's own, which calls `changed`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ports {

// Where tty events come from besides the folders: none, udev's (sent once its rules have made the device's
// links and set its permissions), or the kernel's own (as udev itself receives them).
enum class TDeviceEvents { None, Udev, Kernel };

// Called on the watch's own thread when the port list may have changed; it should only hand the news on
// to the caller's thread. The watch never calls it once its destructor has returned.
using TPortsChanged = std::function<void()>;

class TPortEvents {
 public:
  // Watches `folders` and `deviceEvents` through Descriptors() where the system has them (Linux), and
  // calls `changed` where it has a thread of its own instead (Windows). The watch is in place on return.
  TPortEvents(std::vector<std::string> folders, TDeviceEvents deviceEvents, TPortsChanged changed = {});
  ~TPortEvents();
  TPortEvents(const TPortEvents&) = delete;
  TPortEvents& operator=(const TPortEvents&) = delete;

  // The descriptors to wait on for reading.
  std::vector<int> Descriptors() const;
  // Takes what waits on `fd`; true when the port list may have changed.
  bool Take(int fd);

  // True when a udev daemon runs on this system (in containers and CI it usually does not).
  static bool UdevRuns();
  // True when a udev event with these properties may change the port list.
  static bool IsPortEvent(const char* subsystem, const char* action);

 private:
  struct TWatch;  // the platform's own
  std::unique_ptr<TWatch> watch_;
};

}  // namespace ports
