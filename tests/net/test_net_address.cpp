// Port names across the network: what each gives, and which names are refused.
#include <gtest/gtest.h>

#include "NetAddress.h"

namespace {

// Runs port names through IsNetworkPortName and ParseNetAddress and checks how the two fit
// together. The first goes by the scheme alone, while the second needs the whole name to be right
// and gives nothing otherwise. The three tests cover the combinations: both accept, the scheme is
// known but the rest is bad, and both decline.
TEST(NetAddress, NamesAndWhatTheyGive) {
  struct TCase {
    const char* name;
    TNetAddress want;
  };
  // The fields are kind, far host, far port, local host and local port, with ports kept as text.
  // The scheme's case is ignored but the host's is kept, and brackets around an IPv6 address are
  // removed. "?bind=:5001" leaves the local host empty.
  const TCase cases[] = {
      {"tcp://lab-pi:7001", {TNetKind::Tcp, "lab-pi", "7001", "", ""}},
      {"TCP://Lab-Pi:7001", {TNetKind::Tcp, "Lab-Pi", "7001", "", ""}},
      {"rfc2217://192.168.1.20:2000", {TNetKind::Rfc2217, "192.168.1.20", "2000", "", ""}},
      {"rfc2217://lab-pi:7001/", {TNetKind::Rfc2217, "lab-pi", "7001", "", ""}},
      {"tcp://[::1]:65535", {TNetKind::Tcp, "::1", "65535", "", ""}},
      {"udp://10.0.0.2:5000", {TNetKind::Udp, "10.0.0.2", "5000", "", ""}},
      {"udp://10.0.0.2:5000?bind=:5001", {TNetKind::Udp, "10.0.0.2", "5000", "", "5001"}},
      {"udp://10.0.0.2:5000?bind=10.0.0.1:5001", {TNetKind::Udp, "10.0.0.2", "5000", "10.0.0.1", "5001"}},
      {"udp://[fe80::1]:5000?bind=[::]:1", {TNetKind::Udp, "fe80::1", "5000", "::", "1"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IsNetworkPortName(c.name));
    const auto got = ParseNetAddress(c.name);
    // Must stop the test here, because the next check dereferences the result.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.want);
  }
}

TEST(NetAddress, MalformedNetworkNamesAreRefused) {
  for (const char* name : {"tcp://",
                           "tcp://host",
                           "tcp://host:",
                           "tcp://:7000",
                           "tcp://host:0",
                           "tcp://host:65536",
                           "tcp://host:70000",
                           "tcp://host:7x",
                           "tcp://host:+7",
                           "tcp://::1:7000",
                           "tcp://[::1]7000",
                           "tcp://[]:7000",
                           "tcp://[127.0.0.1]:7000",
                           "tcp://ho st:7000",
                           "tcp://user@host:7000",
                           "tcp://host:7000?bind=:1",
                           "rfc2217://host:7000?bind=:1",
                           "udp://host:7000?bind=",
                           "udp://host:7000?bind=:0",
                           "udp://host:7000?port=1",
                           "udp://host:7000?bind=:1&x=2"}) {
    SCOPED_TRACE(name);
    // A malformed name still counts as a network name, so a caller can report it as such instead
    // of trying it as a device path.
    EXPECT_TRUE(IsNetworkPortName(name));
    EXPECT_FALSE(ParseNetAddress(name).has_value());
  }
}

TEST(NetAddress, DevicePathsAreNoNetworkNames) {
  // Near misses matter here: one slash is too few, and the scheme has to stand at the very start.
  for (const char* name : {"/dev/ttyUSB0", "COM3", "\\\\.\\COM10", "/dev/pts/4", "tcp:/host:1", "tcp",
                           "ssh://host:22", "./tcp://host:1", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsNetworkPortName(name));
    EXPECT_FALSE(ParseNetAddress(name).has_value());
  }
}

}  // namespace
