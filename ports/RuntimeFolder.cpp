/*
 * Chooses the per-user folder's path and opens it as a descriptor, after checking that
 * descriptor's owner and mode; the caller closes it.
 */
#include "RuntimeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ports {

std::string RuntimeFolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or empty value counts as unset.
  if (runtime != nullptr && runtime[0] == '/') {
    return std::string(runtime) + "/tavrel";
  }
  return "/tmp/tavrel-" + std::to_string(::geteuid());
}

int OpenRuntimeFolder(const std::string& path, bool create, std::string& error) {
  if (create && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = path + ": " + std::strerror(errno);
    return -1;
  }
  // O_NOFOLLOW: a link planted in place of the folder is refused, not followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  // Checked on the open descriptor, so the folder judged is the one returned. Mode 0755 passes;
  // 0770 fails on its group write bit.
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    error = path + ": not a private folder of this user";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace ports
