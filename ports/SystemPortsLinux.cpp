#include "SystemPorts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "LivePorts.h"
#include "RuntimeFolder.h"

namespace ports {

namespace {

// Calls `take` with every entry name of `folder` but "." and ".."; false when the folder cannot be read.
bool EachEntry(const std::string& folder, const std::function<void(const std::string&)>& take) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") {
      take(name);
    }
  }
  ::closedir(dir);
  return true;
}

bool Exists(const std::string& path, bool followLink) {
  struct stat st {};
  return (followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
}

// Serial 8250 ports without a UART behind them read type 0; the kernel lists them all the same.
bool IsPhantom(const std::string& ttyClass, const std::string& name) {
  if (name.rfind("ttyS", 0) != 0) {
    return false;
  }
  std::ifstream type(ttyClass + '/' + name + "/type");
  std::string value;
  return type >> value && value == "0";
}

}  // namespace

TPortSources SystemPortSources() {
  return {"/sys/class/tty", "/dev", "/dev/serial/by-id", RuntimeFolderPath()};
}

bool ReadSerialPorts(const TPortSources& sources, std::vector<std::string>& ports) {
  // Consoles, pseudo-terminals and the like have no device link; serial hardware does.
  const bool listed = EachEntry(sources.ttyClass, [&](const std::string& name) {
    if (Exists(sources.ttyClass + '/' + name + "/device", false) && !IsPhantom(sources.ttyClass, name)) {
      // A "!" in a class name stands for a "/" in the device's path (/dev/tty/foo is tty!foo).
      std::string path = name;
      for (char& c : path) {
        if (c == '!') {
          c = '/';
        }
      }
      ports.push_back(sources.devices + '/' + path);
    }
  });
  if (!listed) {
    return false;
  }
  EachEntry(sources.byId, [&](const std::string& name) {
    const std::string link = sources.byId + '/' + name;
    if (Exists(link, true)) {
      ports.push_back(link);
    }
  });
  for (const std::string& link : ListLivePorts(sources.virtualPorts)) {
    ports.push_back(link);
  }
  return true;
}

}  // namespace ports
