#pragma once
// The per-user folder in which running virtual devices announce themselves: $XDG_RUNTIME_DIR/tavrel, or
// /tmp/tavrel-<uid> where that is unset. Only a real directory owned by the user and writable by nobody else
// is used, so that no other user can plant links there.

#include <string>

namespace ports {

// The folder's path for this user (it may not exist yet).
std::string RuntimeFolderPath();

// Opens the folder as a directory descriptor (close-on-exec), creating it with mode 0700 when `create` is
// set. Returns -1 and sets `error` when it is missing, is a link, belongs to another user, or others may
// write to it.
int OpenRuntimeFolder(const std::string& path, bool create, std::string& error);

}  // namespace ports
