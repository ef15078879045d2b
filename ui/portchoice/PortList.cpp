/*
 * Fetches the serial devices from the ports library as native byte paths and turns them into a
 * sorted list of QStrings without duplicates. The places searched come from one process-wide
 * setting, read anew at each listing.
 */
#include "PortList.h"

#include <QFile>
#include <vector>

namespace {

// Built at first use, so it does not depend on the order in which statics are set up.
std::optional<TPortSources>& Replaced() {
  static std::optional<TPortSources> sources;
  return sources;
}

}  // namespace

std::string NativePath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString PathFromNative(const std::string& path) {
  return QFile::decodeName(path.c_str());
}

TPortSources PortSources() {
  return Replaced() ? *Replaced() : ports::SystemPortSources();
}

void SetPortSources(const std::optional<TPortSources>& sources) {
  Replaced() = sources;
}

void ListSerialPorts(QStringList& items) {
  ListSerialPorts(PortSources(), items);
}

void ListSerialPorts(const TPortSources& sources, QStringList& items) {
  std::vector<std::string> found;
  if (!ports::ReadSerialPorts(sources, found)) {
    return;
  }
  QStringList ports;
  for (const std::string& port : found) {
    ports.append(PathFromNative(port));
  }
  ports.removeDuplicates();
  // As text: /dev/ttyUSB10 comes before /dev/ttyUSB2.
  ports.sort(Qt::CaseInsensitive);
  items = ports;
}
