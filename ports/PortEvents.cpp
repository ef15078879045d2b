/*
 * Merges two sources of change into descriptors a caller can wait on: an inotify instance for the
 * folders and an optional udev monitor for tty devices. The constructor sets up both, and one that
 * fails to open is left out of Descriptors. When one becomes readable, Take drains it and tells
 * whether anything relevant came. After folder events it also sets the watches again, so that they
 * follow folders that appear or vanish.
 */
#include "PortEvents.h"

#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace ports {

namespace {

// Entries made, removed or renamed, and files closed after writing: a virtual device that dies leaves its
// link behind, but the kernel closes its lock file.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Strips the last component: "/dev/serial/by-id" gives "/dev/serial", and "/dev" gives "/". A path
// without a slash also gives "/", so climbing always ends there.
std::string Parent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

}  // namespace

TPortEvents::TPortEvents(std::vector<std::string> folders, TDeviceEvents deviceEvents)
    : folders_(std::move(folders)) {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  WatchFolders();
  if (deviceEvents != TDeviceEvents::None) {
    udev_ = ::udev_new();
    const char* source = deviceEvents == TDeviceEvents::Udev ? "udev" : "kernel";
    monitor_ = udev_ != nullptr ? ::udev_monitor_new_from_netlink(udev_, source) : nullptr;
    if (monitor_ != nullptr &&
        (::udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
         ::udev_monitor_enable_receiving(monitor_) < 0)) {
      ::udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
}

TPortEvents::~TPortEvents() {
  if (monitor_ != nullptr) {
    ::udev_monitor_unref(monitor_);
  }
  if (udev_ != nullptr) {
    ::udev_unref(udev_);
  }
  if (inotify_ >= 0) {
    ::close(inotify_);
  }
}

void TPortEvents::WatchFolders() {
  if (inotify_ < 0) {
    return;
  }
  for (const std::string& folder : folders_) {
    // The folder itself, or the nearest existing one above it, to learn when it is made.
    for (std::string at = folder;; at = Parent(at)) {
      // Adding a folder that is already watched returns the same descriptor, so repeated calls
      // create no duplicates.
      const int wd = ::inotify_add_watch(inotify_, at.c_str(), kFolderEvents);
      if (wd >= 0) {
        watched_[wd] = at;
        break;
      }
      if (at == "/") {
        break;
      }
    }
  }
}

std::vector<int> TPortEvents::Descriptors() const {
  std::vector<int> fds;
  if (inotify_ >= 0) {
    fds.push_back(inotify_);
  }
  if (monitor_ != nullptr) {
    fds.push_back(::udev_monitor_get_fd(monitor_));
  }
  return fds;
}

bool TPortEvents::Take(int fd) {
  bool changed = false;
  if (fd == inotify_ && inotify_ >= 0) {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
      // The descriptor is non-blocking, so an emptied queue ends the loop with -1 instead of
      // stalling the caller.
      const ssize_t n = ::read(inotify_, buffer.data(), buffer.size());
      if (n <= 0) {
        break;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        // The kernel has dropped this watch, for instance because the folder was deleted, and its
        // descriptor no longer stands for anything.
        if (event->mask & IN_IGNORED) {
          watched_.erase(event->wd);
        }
        changed = true;
        // Records vary in size, as len counts the name with its padding: a 16-byte header and a
        // len of 16 step 32 bytes on.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    // Folders made or removed since: watch each where it now is.
    WatchFolders();
  } else if (monitor_ != nullptr && fd == ::udev_monitor_get_fd(monitor_)) {
    while (udev_device* device = ::udev_monitor_receive_device(monitor_)) {
      changed = changed || IsPortEvent(::udev_device_get_subsystem(device), ::udev_device_get_action(device));
      ::udev_device_unref(device);
    }
  }
  return changed;
}

bool TPortEvents::UdevRuns() {
  // The daemon's control socket; libudev itself looks for the same folder.
  return ::access("/run/udev/control", F_OK) == 0;
}

bool TPortEvents::IsPortEvent(const char* subsystem, const char* action) {
  // Either property may be null, which strcmp must not be given.
  if (subsystem == nullptr || action == nullptr || std::strcmp(subsystem, "tty") != 0) {
    return false;
  }
  return std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0 ||
         std::strcmp(action, "move") == 0 || std::strcmp(action, "change") == 0;
}

}  // namespace ports
