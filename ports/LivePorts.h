#pragma once
// The virtual devices that are running now, as the paths of their links in the runtime folder.

#include <string>
#include <vector>

namespace ports {

// Links of live devices in `folder`, by name. Entries left by processes that died are removed on the way.
// A missing or untrustworthy folder lists nothing.
std::vector<std::string> ListLivePorts(const std::string& folder);

}  // namespace ports
