// Short names that tell ports apart, by a table of paths.
#include <gtest/gtest.h>

#include "PortNames.h"

namespace {

TEST(PortNames, OnePort) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/dev/ttyUSB0", "ttyUSB0"},
      {"/dev/ttyS0", "ttyS0"},
      {"/dev/rfcomm/0", "rfcomm/0"},
      {"/run/user/1000/tavrel/vtty0", "vtty0"},
      {"/dev/pts/3", "pts/3"},
      {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "FTDI FT232R USB UART A1B2C3"},
      {"/dev/serial/by-id/usb-1a86_USB2.0-Serial-if00-port0", "1a86 USB2.0-Serial"},
      {"/dev/serial/by-id/usb-Arduino__www.arduino.cc__0043_7523-if00", "Arduino  www.arduino.cc  0043 7523"},
      {"/dev/serial/by-id/pci-Intel_Modem-if02", "Intel Modem"},
      {"/dev/serial/by-id/odd-name", "odd-name"},
      {"/home/me/my port", "my port"},
      {"ttyUSB0", "ttyUSB0"},
      {"rfc2217://lab-pi:7001", "rfc2217://lab-pi:7001"},
      {"tcp://[::1]:7002", "tcp://[::1]:7002"},
      {"udp://10.0.0.5:5000?bind=:5001", "udp://10.0.0.5:5000?bind=:5001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ports::ShortPortName(c.path), c.name) << c.path;
  }
}

// Shortened alone, the two links would both lose the if00 or if01 that tells them apart. Their
// file names settle that clash, but the two vtty0 files need the full path.
TEST(PortNames, NamesThatWouldReadAlikeFallBackToLongerOnes) {
  // A dual adapter gives two links that differ only in the interface; two folders may hold a vtty0.
  const std::vector<std::string> paths = {
      "/dev/serial/by-id/usb-FTDI_Dual_RS232_X1-if00-port0",
      "/dev/serial/by-id/usb-FTDI_Dual_RS232_X1-if01-port0",
      "/tmp/a/vtty0",
      "/tmp/b/vtty0",
      "/dev/ttyUSB0",
  };
  EXPECT_EQ(
      ports::ShortPortNames(paths),
      (std::vector<std::string>{"usb-FTDI_Dual_RS232_X1-if00-port0", "usb-FTDI_Dual_RS232_X1-if01-port0",
                                "/tmp/a/vtty0", "/tmp/b/vtty0", "ttyUSB0"}));
}

}  // namespace
