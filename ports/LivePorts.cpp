#include "LivePorts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "PortLink.h"
#include "RuntimeFolder.h"

namespace ports {

namespace {

// True while the device that made the link still runs, i.e. still holds its lock.
bool OwnerAlive(int folderFd, const std::string& linkName) {
  const int fd = ::openat(folderFd, LockName(linkName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  if (!alive) {
    // Ours now: nobody can take the name over while we remove the leftovers.
    ::unlinkat(folderFd, linkName.c_str(), 0);
    ::unlinkat(folderFd, LockName(linkName).c_str(), 0);
  }
  ::close(fd);
  return alive;
}

std::vector<std::string> LinkNames(int folderFd) {
  std::vector<std::string> names;
  const int dirFd = ::dup(folderFd);
  DIR* dir = dirFd < 0 ? nullptr : ::fdopendir(dirFd);
  if (dir == nullptr) {
    if (dirFd >= 0) {
      ::close(dirFd);
    }
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (IsLinkName(entry->d_name)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return names;
}

}  // namespace

std::vector<std::string> ListLivePorts(const std::string& folder) {
  std::string error;
  const int folderFd = OpenRuntimeFolder(folder, false, error);
  if (folderFd < 0) {
    return {};
  }
  std::vector<std::string> ports;
  for (const std::string& name : LinkNames(folderFd)) {
    struct stat link {
    }, device{};
    if (::fstatat(folderFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode)) {
      continue;
    }
    if (!OwnerAlive(folderFd, name)) {
      continue;
    }
    // The folder is the user's own, so its links may be followed to check that a device is behind them.
    if (::fstatat(folderFd, name.c_str(), &device, 0) == 0 && S_ISCHR(device.st_mode)) {
      ports.push_back(folder + "/" + name);
    }
  }
  std::sort(ports.begin(), ports.end());
  ::close(folderFd);
  return ports;
}

}  // namespace ports
