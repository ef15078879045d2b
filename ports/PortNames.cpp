/*
 * Turns port paths into short display names. ShortPortName picks a form for one path;
 * ShortPortNames applies it to a list, then lengthens names that collide, first to file names and
 * then to full paths.
 */
#include "PortNames.h"

#include <map>
#include <regex>

namespace ports {

namespace {

constexpr const char* kByIdFolder = "/serial/by-id/";

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// udev names a link bus-vendor_model_serial-ifNN[-portN], with "_" for every space.
std::string ProductName(const std::string& link) {
  // The lazy group leaves the -ifNN and -portN endings to the optional groups:
  // usb-FTDI_X1-if00-port0 gives FTDI_X1. A name that does not match is kept whole.
  static const std::regex kForm(R"(^(?:usb|pci|platform)-(.+?)(?:-if[0-9a-fA-F]+)?(?:-port[0-9]+)?$)");
  std::smatch match;
  std::string product = std::regex_match(link, match, kForm) ? match[1].str() : link;
  for (char& c : product) {
    if (c == '_') {
      c = ' ';
    }
  }
  return product;
}

}  // namespace

bool IsByIdPath(const std::string& path) {
  return path.find(kByIdFolder) != std::string::npos;
}

std::string ShortPortName(const std::string& path) {
  // An address across the network (tcp://host:port) is shown whole: its scheme tells its kind.
  if (path.find("://") != std::string::npos) {
    return path;
  }
  // Tested before the /dev/ prefix, which by-id links of the real system also carry.
  if (IsByIdPath(path)) {
    return ProductName(FileName(path));
  }
  if (path.rfind("/dev/", 0) == 0 && path.size() > 5) {
    return path.substr(5);
  }
  return FileName(path);
}

std::vector<std::string> ShortPortNames(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  names.reserve(paths.size());
  std::map<std::string, int> uses;
  for (const std::string& path : paths) {
    names.push_back(ShortPortName(path));
    ++uses[names.back()];
  }
  std::map<std::string, int> fileUses;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (uses[names[i]] > 1) {
      names[i] = FileName(paths[i]);
    }
    // Counts names whether replaced or not, so a file name matching another port's short name is
    // caught too. /a/vtty0 and /b/vtty0 end as full paths.
    ++fileUses[names[i]];
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (fileUses[names[i]] > 1) {
      names[i] = paths[i];
    }
  }
  return names;
}

}  // namespace ports
