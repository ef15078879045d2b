/*
 * Two paths count as the same device when realpath resolves both to one string. ByIdLink resolves
 * the folder's entries this way and returns the first one that equals the target.
 */
#include "PortIdentity.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>

#include <memory>

namespace ports {

std::string DeviceOf(const std::string& path) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : std::string();
}

std::string ByIdLink(const std::string& byIdFolder, const std::string& path) {
  const std::string device = DeviceOf(path);
  if (device.empty() || byIdFolder.empty()) {
    return {};
  }
  const std::string folder = DeviceOf(byIdFolder);
  // The added slash keeps the match to whole folder names: "/dev/serial/by-id2/x" does not count
  // as inside "/dev/serial/by-id".
  if (path.rfind(byIdFolder + '/', 0) == 0 || (!folder.empty() && path.rfind(folder + '/', 0) == 0)) {
    return path;
  }
  DIR* dir = ::opendir(byIdFolder.c_str());
  if (dir == nullptr) {
    return {};
  }
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string link = byIdFolder + '/' + entry->d_name;
    if (entry->d_name[0] != '.' && DeviceOf(link) == device) {
      found = link;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace ports
