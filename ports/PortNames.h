#pragma once
// Short names that tell ports apart in a narrow list: ttyUSB0, vtty0, and an adapter's by-id link by its
// product ("FTDI FT232R USB UART A1B2C3"). The full path stays the port's real name.

#include <string>
#include <vector>

namespace ports {

// True for a stable link of /dev/serial/by-id (or a folder of that name in a test tree).
bool IsByIdPath(const std::string& path);

// The short name of one port: a by-id link by its product and serial number, a device of /dev by its
// path below /dev (ttyUSB0, rfcomm/0), anything else by its file name.
std::string ShortPortName(const std::string& path);

// Short names for a list, in its order; where two would read alike, both show their path's file name, and
// where even those are alike, their full paths.
std::vector<std::string> ShortPortNames(const std::vector<std::string>& paths);

}  // namespace ports
