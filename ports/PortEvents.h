#pragma once
// What may change the port list, as descriptors to wait on: the kernel's tty events through udev where
// udev runs, and changes in the folders where ports appear (/dev, /dev/serial/by-id, the runtime folder of
// the virtual devices), watched with inotify. A folder that does not exist yet is watched through the
// nearest one above it that does, and taken on as soon as it appears.

#include <map>
#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace ports {

// Where tty events come from besides the folders: none, udev's (sent once its rules have made the device's
// links and set its permissions), or the kernel's own (as udev itself receives them).
enum class TDeviceEvents { None, Udev, Kernel };

class TPortEvents {
 public:
  TPortEvents(std::vector<std::string> folders, TDeviceEvents deviceEvents);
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
  void WatchFolders();

  std::vector<std::string> folders_;
  int inotify_ = -1;
  std::map<int, std::string> watched_;  // watch descriptor → folder
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
};

}  // namespace ports
