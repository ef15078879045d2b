// The folder watch: a change in a watched folder is seen, and a folder that does not exist yet is taken on
// once it is made, through the folders above it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PortAccess.h"
#include "PortEvents.h"
#include "PortIdentity.h"

namespace {

class PortEventsTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavrel-port-events-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  // Waits (up to five seconds) until the watch reports a change.
  static bool Changed(ports::TPortEvents& events) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const int fd : events.Descriptors()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && events.Take(fd)) {
          return true;
        }
      }
    }
    return false;
  }

  static void Touch(const std::string& path) {
    ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
  }

  std::string root_;
};

TEST_F(PortEventsTest, SeesEntriesComeAndGoAndFoldersThatAppearLater) {
  const std::string byId = root_ + "/dev/serial/by-id";
  ports::TPortEvents events({root_, byId}, ports::TDeviceEvents::None);
  ASSERT_FALSE(events.Descriptors().empty());
  Touch(root_ + "/ttyUSB0");
  EXPECT_TRUE(Changed(events));
  ASSERT_EQ(::mkdir((root_ + "/dev").c_str(), 0700), 0);
  EXPECT_TRUE(Changed(events));
  ASSERT_EQ(::mkdir((root_ + "/dev/serial").c_str(), 0700), 0);
  EXPECT_TRUE(Changed(events));
  ASSERT_EQ(::mkdir(byId.c_str(), 0700), 0);
  EXPECT_TRUE(Changed(events));
  // Now watched itself: a link made in it is seen.
  ASSERT_EQ(::symlink((root_ + "/ttyUSB0").c_str(), (byId + "/usb-Acme_Board_1-if00").c_str()), 0);
  EXPECT_TRUE(Changed(events));
  ASSERT_EQ(::unlink((byId + "/usb-Acme_Board_1-if00").c_str()), 0);
  EXPECT_TRUE(Changed(events));
}

// A synthetic event, as `udevadm trigger` makes them: written to a tty's uevent file, it comes back from
// the kernel and through the same monitor, filter and reading as udev's own.
TEST_F(PortEventsTest, ATtyEventFromTheKernelIsSeen) {
  const std::string uevent = "/sys/class/tty/tty0/uevent";
  ports::TPortEvents events({}, ports::TDeviceEvents::Kernel);
  if (events.Descriptors().size() < 2) {
    GTEST_SKIP() << "no netlink monitor here";
  }
  const int fd = ::open(uevent.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || ::write(fd, "change", 6) != 6) {
    if (fd >= 0) {
      ::close(fd);
    }
    GTEST_SKIP() << uevent << " cannot be written here (not root, or a read-only /sys)";
  }
  ::close(fd);
  EXPECT_TRUE(Changed(events));
}

TEST_F(PortEventsTest, OnlyTtyEventsOfUdevChangeTheList) {
  const struct {
    const char* subsystem;
    const char* action;
    bool port;
  } cases[] = {
      {"tty", "add", true},   {"tty", "remove", true}, {"tty", "move", true},   {"tty", "change", true},
      {"tty", "bind", false}, {"usb", "add", false},   {nullptr, "add", false}, {"tty", nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ports::TPortEvents::IsPortEvent(c.subsystem, c.action), c.port)
        << (c.subsystem ? c.subsystem : "-") << ' ' << (c.action ? c.action : "-");
  }
}

TEST_F(PortEventsTest, ByIdLinkIsFoundFromEitherName) {
  const std::string byId = root_ + "/by-id";
  ASSERT_EQ(::mkdir(byId.c_str(), 0700), 0);
  Touch(root_ + "/ttyUSB0");
  Touch(root_ + "/ttyUSB1");
  const std::string link = byId + "/usb-Acme_Board_1-if00";
  ASSERT_EQ(::symlink((root_ + "/ttyUSB1").c_str(), link.c_str()), 0);
  EXPECT_EQ(ports::ByIdLink(byId, root_ + "/ttyUSB1"), link);
  EXPECT_EQ(ports::ByIdLink(byId, link), link);
  EXPECT_EQ(ports::ByIdLink(byId, root_ + "/ttyUSB0"), "");
  EXPECT_EQ(ports::ByIdLink(byId, root_ + "/gone"), "");
  EXPECT_EQ(ports::DeviceOf(link), ports::DeviceOf(root_ + "/ttyUSB1"));
}

TEST_F(PortEventsTest, MissingGroupNamesADeviceGroupTheProcessIsNotIn) {
  const std::string device = root_ + "/ttyUSB0";
  Touch(device);
  ::chmod(device.c_str(), 0600);
  EXPECT_EQ(ports::MissingGroup(device), "") << "no group access: no group to join";
  ::chmod(device.c_str(), 0660);
  EXPECT_EQ(ports::MissingGroup(device), "") << "the file's group is the process's own";
  EXPECT_EQ(ports::MissingGroup(root_ + "/gone"), "");
  // A group the process is not in: only root (or CAP_CHOWN) may hand the file to one.
  const gid_t other = 4242;
  if (::chown(device.c_str(), static_cast<uid_t>(-1), other) != 0) {
    GTEST_SKIP() << "cannot give " << device << " to group 4242 (" << std::strerror(errno)
                 << "): run as root to see a missing group named";
  }
  EXPECT_EQ(ports::MissingGroup(device), "4242");
}

}  // namespace
