#pragma once
// Why a port may not be opened: on Linux most often a group (dialout) the user is not in.

#include <string>

namespace ports {

// The group owning the device at `path` when it grants group access and this process is not in it;
// "" otherwise.
std::string MissingGroup(const std::string& path);

}  // namespace ports
