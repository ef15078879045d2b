#include "PortEvents.h"

#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <map>

namespace ports {

namespace {

// Entries made, removed or renamed, and files closed after writing: a virtual device that dies leaves its
// link behind, but the kernel closes its lock file.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                        IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string Parent(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

}  // namespace

// Everything here waits in the caller's loop: no thread, so `changed` is never called.
struct TPortEvents::TWatch {
  void WatchFolders();

  std::vector<std::string> folders;
  int inotify = -1;
  std::map<int, std::string> watched;  // watch descriptor → folder
  udev* context = nullptr;             // libudev's, for the monitor
  udev_monitor* monitor = nullptr;
};

TPortEvents::TPortEvents(std::vector<std::string> folders, TDeviceEvents deviceEvents, TPortsChanged)
    : watch_(std::make_unique<TWatch>()) {
  TWatch& w = *watch_;
  w.folders = std::move(folders);
  w.inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  w.WatchFolders();
  if (deviceEvents != TDeviceEvents::None) {
    w.context = ::udev_new();
    const char* source = deviceEvents == TDeviceEvents::Udev ? "udev" : "kernel";
    w.monitor = w.context != nullptr ? ::udev_monitor_new_from_netlink(w.context, source) : nullptr;
    if (w.monitor != nullptr &&
        (::udev_monitor_filter_add_match_subsystem_devtype(w.monitor, "tty", nullptr) < 0 ||
         ::udev_monitor_enable_receiving(w.monitor) < 0)) {
      ::udev_monitor_unref(w.monitor);
      w.monitor = nullptr;
    }
  }
}

TPortEvents::~TPortEvents() {
  if (watch_->monitor != nullptr) {
    ::udev_monitor_unref(watch_->monitor);
  }
  if (watch_->context != nullptr) {
    ::udev_unref(watch_->context);
  }
  if (watch_->inotify >= 0) {
    ::close(watch_->inotify);
  }
}

void TPortEvents::TWatch::WatchFolders() {
  if (inotify < 0) {
    return;
  }
  for (const std::string& folder : folders) {
    // The folder itself, or the nearest existing one above it, to learn when it is made.
    for (std::string at = folder;; at = Parent(at)) {
      const int wd = ::inotify_add_watch(inotify, at.c_str(), kFolderEvents);
      if (wd >= 0) {
        watched[wd] = at;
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
  if (watch_->inotify >= 0) {
    fds.push_back(watch_->inotify);
  }
  if (watch_->monitor != nullptr) {
    fds.push_back(::udev_monitor_get_fd(watch_->monitor));
  }
  return fds;
}

bool TPortEvents::Take(int fd) {
  TWatch& w = *watch_;
  bool changed = false;
  if (fd == w.inotify && w.inotify >= 0) {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
      const ssize_t n = ::read(w.inotify, buffer.data(), buffer.size());
      if (n <= 0) {
        break;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
        if (event->mask & IN_IGNORED) {
          w.watched.erase(event->wd);
        }
        changed = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    // Folders made or removed since: watch each where it now is.
    w.WatchFolders();
  } else if (w.monitor != nullptr && fd == ::udev_monitor_get_fd(w.monitor)) {
    while (udev_device* device = ::udev_monitor_receive_device(w.monitor)) {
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
  if (subsystem == nullptr || action == nullptr || std::strcmp(subsystem, "tty") != 0) {
    return false;
  }
  return std::strcmp(action, "add") == 0 || std::strcmp(action, "remove") == 0 ||
         std::strcmp(action, "move") == 0 || std::strcmp(action, "change") == 0;
}

}  // namespace ports
