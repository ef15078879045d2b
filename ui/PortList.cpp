/*
 * Lists the serial ports found by the platform's ReadSerialPorts, without duplicates and sorted,
 * looking in the replacement sources if some are set.
 */
#include "PortList.h"

namespace {

std::optional<TPortSources>& Replaced() {
  static std::optional<TPortSources> sources;
  return sources;
}

}  // namespace

TPortSources PortSources() {
  return Replaced() ? *Replaced() : SystemPortSources();
}

void SetPortSources(const std::optional<TPortSources>& sources) {
  Replaced() = sources;
}

void ListSerialPorts(QStringList& items) {
  ListSerialPorts(PortSources(), items);
}

void ListSerialPorts(const TPortSources& sources, QStringList& items) {
  // Collected apart from items, which must survive a failed read.
  QStringList ports;
  if (!ReadSerialPorts(sources, ports)) {
    return;
  }
  ports.removeDuplicates();
  // As text: /dev/ttyUSB10 comes before /dev/ttyUSB2.
  ports.sort(Qt::CaseInsensitive);
  items = ports;
}
