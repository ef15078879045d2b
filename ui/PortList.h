#pragma once
// The serial ports of the system, as device paths sorted as text ignoring case.

#include <QStringList>

// Replaces `items` with the system's serial devices; leaves them unchanged when the list cannot be read.
void ListSerialPorts(QStringList& items);
