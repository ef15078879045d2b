#include "PortList.h"

void ListSerialPorts(QStringList& items) {
  ListSerialPorts(SystemPortSources(), items);
}

void ListSerialPorts(const TPortSources& sources, QStringList& items) {
  QStringList ports;
  if (!ReadSerialPorts(sources, ports)) {
    return;
  }
  ports.removeDuplicates();
  // As text: /dev/ttyUSB10 comes before /dev/ttyUSB2.
  ports.sort(Qt::CaseInsensitive);
  items = ports;
}
