#include "PortList.h"

void ListSerialPorts(QStringList&) {}
