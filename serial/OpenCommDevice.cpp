// The one place where a port name chooses its kind of device.

#include "CommDevice.h"
#include "net/NetAddress.h"
#include "net/NetDevice.h"

TOpenResult OpenCommDevice(const std::string& name) {
  if (IsNetworkPortName(name)) {
    return OpenNetDevice(name);
  }
  return OpenSerialDevice(name);
}
