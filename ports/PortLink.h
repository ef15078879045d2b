#pragma once
// A running virtual device's entry in the runtime folder: the link vttyN to its device, and vttyN.lock,
// which the device holds locked (flock) for as long as it runs. The lock is what tells a live entry from
// the leftovers of a process that died: the kernel drops it with the process.

#include <optional>
#include <string>

namespace ports {

// The link's name for number n ("vtty0", "vtty1", ...) and whether a name is one of them.
std::string LinkName(int n);
bool IsLinkName(const std::string& name);
std::string LockName(const std::string& linkName);

// Owns the entry of one device; removes it on destruction.
class TPortLink {
 public:
  // Takes the lowest free number in `folder` and links it to `device`. Empty with `error` set on failure.
  static std::optional<TPortLink> Create(const std::string& folder, const std::string& device,
                                         std::string& error);
  TPortLink(TPortLink&& other) noexcept;
  TPortLink& operator=(TPortLink&&) = delete;
  TPortLink(const TPortLink&) = delete;
  TPortLink& operator=(const TPortLink&) = delete;
  ~TPortLink();

  // The full path of the link, the name the port lists show.
  const std::string& Path() const { return path_; }

 private:
  TPortLink(int folderFd, int lockFd, std::string name, std::string path);

  int folderFd_ = -1;
  int lockFd_ = -1;
  std::string name_;
  std::string path_;
};

}  // namespace ports
