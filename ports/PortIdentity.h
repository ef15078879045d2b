#pragma once
// What makes a port the same device when it comes back: its stable by-id link where it has one (a board
// that returns as ttyUSB1 instead of ttyUSB0 keeps it), otherwise its path.

#include <string>

namespace ports {

// The device a path leads to now, links followed; "" when it leads nowhere.
std::string DeviceOf(const std::string& path);

// The link in `byIdFolder` that leads to the same device as `path` (`path` itself when it is one of
// them); "" when there is none.
std::string ByIdLink(const std::string& byIdFolder, const std::string& path);

}  // namespace ports
