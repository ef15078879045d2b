// The port list on Linux comes from the ports library.
#include <QFile>

#include "PortList.h"
#include "SystemPorts.h"

namespace {

// The library takes paths as byte strings, so they are put into the file system's encoding here;
// decodeName reverses this for what comes back.
std::string Native(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

TPortSources SystemPortSources() {
  const ports::TPortSources system = ports::SystemPortSources();
  return {QFile::decodeName(system.ttyClass.c_str()), QFile::decodeName(system.devices.c_str()),
          QFile::decodeName(system.byId.c_str()), QFile::decodeName(system.virtualPorts.c_str())};
}

bool ReadSerialPorts(const TPortSources& sources, QStringList& ports) {
  std::vector<std::string> found;
  if (!ports::ReadSerialPorts({Native(sources.ttyClass), Native(sources.devices), Native(sources.byId),
                               Native(sources.virtualPorts)},
                              found)) {
    return false;
  }
  // Reached only after a successful read, so a failure leaves ports untouched. Names are appended
  // in the order found; sorting and removing duplicates is up to the caller.
  for (const std::string& port : found) {
    ports.append(QFile::decodeName(port.c_str()));
  }
  return true;
}
