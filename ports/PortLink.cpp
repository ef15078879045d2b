#include "PortLink.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "RuntimeFolder.h"

namespace ports {

namespace {

constexpr int kMaxLinks = 1000;

// Locks the entry's lock file, created as needed. Returns -1 when another process holds it. A cleaner may
// remove a lock file between our open and our flock; the lock is then on a dead inode, so retry.
int LockEntry(int folderFd, const std::string& lockName) {
  for (;;) {
    const int fd = ::openat(folderFd, lockName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return -1;
    }
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::fstatat(folderFd, lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      return fd;
    }
    ::close(fd);
  }
}

}  // namespace

std::string LinkName(int n) {
  return "vtty" + std::to_string(n);
}

bool IsLinkName(const std::string& name) {
  if (name.size() <= 4 || name.compare(0, 4, "vtty") != 0) {
    return false;
  }
  return name.find_first_not_of("0123456789", 4) == std::string::npos;
}

std::string LockName(const std::string& linkName) {
  return linkName + ".lock";
}

std::optional<TPortLink> TPortLink::Create(const std::string& folder, const std::string& device,
                                           std::string& error) {
  const int folderFd = OpenRuntimeFolder(folder, true, error);
  if (folderFd < 0) {
    return std::nullopt;
  }
  for (int n = 0; n < kMaxLinks; ++n) {
    const std::string name = LinkName(n);
    const int lockFd = LockEntry(folderFd, LockName(name));
    if (lockFd < 0) {
      continue;
    }
    // A leftover link of a dead process may still carry the name.
    ::unlinkat(folderFd, name.c_str(), 0);
    if (::symlinkat(device.c_str(), folderFd, name.c_str()) != 0) {
      error = folder + "/" + name + ": " + std::strerror(errno);
      ::unlinkat(folderFd, LockName(name).c_str(), 0);
      ::close(lockFd);
      ::close(folderFd);
      return std::nullopt;
    }
    return TPortLink(folderFd, lockFd, name, folder + "/" + name);
  }
  error = folder + ": no free link name";
  ::close(folderFd);
  return std::nullopt;
}

TPortLink::TPortLink(int folderFd, int lockFd, std::string name, std::string path)
    : folderFd_(folderFd), lockFd_(lockFd), name_(std::move(name)), path_(std::move(path)) {}

TPortLink::TPortLink(TPortLink&& other) noexcept
    : folderFd_(std::exchange(other.folderFd_, -1)),
      lockFd_(std::exchange(other.lockFd_, -1)),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)) {}

TPortLink::~TPortLink() {
  if (lockFd_ < 0) {
    return;
  }
  // The link goes first: a link whose lock file is gone counts as stale, never the other way round.
  ::unlinkat(folderFd_, name_.c_str(), 0);
  ::unlinkat(folderFd_, LockName(name_).c_str(), 0);
  ::close(lockFd_);
  ::close(folderFd_);
}

}  // namespace ports
