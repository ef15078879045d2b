// The one place where a port name chooses its kind of device.

#include "CommDevice.h"
#include "net/NetAddress.h"
#include "net/NetDevice.h"

TOpenResult OpenCommDevice(const std::string& name) {
  return OpenCommDeviceCancelable(name, nullptr);
}

TOpenResult OpenCommDeviceCancelable(const std::string& name, TEvent* cancel) {
  if (IsNetworkPortName(name)) {
    const std::optional<TNetAddress> address = ParseNetAddress(name);
    if (!address) {
      return OpenNetDevice(name);  // refused at once, with the malformed name's code
    }
    return OpenNetDevice(*address, cancel, NetConnectTimeoutMs);
  }
  return OpenSerialDevice(name);
}
