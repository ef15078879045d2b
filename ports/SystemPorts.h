#pragma once
// The serial ports of the system on Linux: the kernel's tty devices that sit on hardware, the stable by-id
// names of USB adapters, and the running virtual devices. Nothing is opened to probe them: opening can
// reset a board or raise its modem lines.

#include <string>
#include <vector>

namespace ports {

// Where the ports are looked up; tests point these at a tree of their own.
struct TPortSources {
  std::string ttyClass;      // the kernel's tty devices, /sys/class/tty
  std::string devices;       // where their device files are, /dev
  std::string byId;          // stable names of USB adapters, /dev/serial/by-id
  std::string virtualPorts;  // links of running tavrel-vdev devices (the per-user runtime folder)
};

// The system's own places.
TPortSources SystemPortSources();

// The ports found at `sources`, in no particular order; false when the system's list cannot be read.
bool ReadSerialPorts(const TPortSources& sources, std::vector<std::string>& ports);

}  // namespace ports
