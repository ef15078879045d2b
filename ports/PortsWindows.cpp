// Windows: ports are COM names from the registry, with no device files, links, groups or runtime folder
// to look at, and no folder to watch; the list is read when the window starts.
#include "PortAccess.h"
#include "PortEvents.h"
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

TPortEvents::TPortEvents(std::vector<std::string> folders, TDeviceEvents) : folders_(std::move(folders)) {}

TPortEvents::~TPortEvents() = default;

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

void TPortEvents::WatchFolders() {}

}  // namespace ports
