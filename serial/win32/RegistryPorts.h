#pragma once
// The serial ports Windows knows: the values of HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, whose
// data are the port names (COM1, COM10, ...). Drivers write them; nothing here writes the registry.

#include <string>
#include <vector>

// The names in the order the registry gives them; false when the key cannot be opened (no serial port
// has been seen since the system started).
bool ReadRegistryPorts(std::vector<std::u16string>& ports);
