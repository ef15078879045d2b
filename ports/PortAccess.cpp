/*
 * Compares the group of a device node with the effective and supplementary groups of the process,
 * and names that group when none of them matches.
 */
#include "PortAccess.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace ports {

std::string MissingGroup(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || (st.st_mode & (S_IRGRP | S_IWGRP)) == 0) {
    return {};
  }
  if (::getegid() == st.st_gid) {
    return {};
  }
  const int count = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0 && ::getgroups(count, groups.data()) >= 0) {
    for (const gid_t gid : groups) {
      if (gid == st.st_gid) {
        return {};
      }
    }
  }
  const group* owner = ::getgrgid(st.st_gid);
  // A group id with no entry in the group database comes back as digits, such as "1234".
  return owner != nullptr ? std::string(owner->gr_name) : std::to_string(st.st_gid);
}

}  // namespace ports
