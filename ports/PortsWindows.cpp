// Windows: ports are COM names from the registry, with no device files, links, groups or runtime folder
// to look at (the registry's list is watched in PortEventsWindows.cpp).
#include "PortAccess.h"
#include "PortIdentity.h"
#include "RuntimeFolder.h"

namespace ports {

std::string DeviceOf(const std::string& path) {
  return path;
}

std::string ByIdLink(const std::string&, const std::string&) {
  return {};
}

std::string MissingGroup(const std::string&) {
  return {};
}

std::string RuntimeFolderPath() {
  return {};
}

int OpenRuntimeFolder(const std::string&, bool, std::string& error) {
  error = "no runtime folder on this system";
  return -1;
}

}  // namespace ports
