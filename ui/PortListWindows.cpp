// The port list on Windows: the names the registry's SERIALCOMM key holds (COM1, COM10, ...). Nothing is
// opened to probe it.
#include "PortList.h"
#include "RegistryPorts.h"

TPortSources SystemPortSources() {
  return {};  // Windows keeps the list in one registry key
}

bool ReadSerialPorts(const TPortSources& /*sources*/, QStringList& ports) {
  std::vector<std::u16string> names;
  if (!ReadRegistryPorts(names)) {
    return false;
  }
  for (const std::u16string& name : names) {
    ports.append(QString::fromStdU16String(name));
  }
  return true;
}
