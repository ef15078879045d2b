#pragma once
// The serial ports of the system, as device paths sorted as text ignoring case.

#include <QString>
#include <QStringList>
#include <optional>

// Where the ports are looked up; tests point these at a tree of their own.
struct TPortSources {
  QString ttyClass;      // the kernel's tty devices, /sys/class/tty
  QString devices;       // where their device files are, /dev
  QString byId;          // stable names of USB adapters, /dev/serial/by-id
  QString virtualPorts;  // links of running tavrel-vdev devices (the per-user runtime folder)
};

// The system's own places.
TPortSources SystemPortSources();

// Where the window looks: the system's places unless a test has put a tree of its own in their stead
// (an empty optional gives them back).
TPortSources PortSources();
void SetPortSources(const std::optional<TPortSources>& sources);

// Replaces `items` with the serial devices at PortSources(); leaves them unchanged when the list cannot be
// read.
void ListSerialPorts(QStringList& items);
void ListSerialPorts(const TPortSources& sources, QStringList& items);

// The platform's part: the ports found at `sources`, in no particular order; false when the system's list
// cannot be read at all.
bool ReadSerialPorts(const TPortSources& sources, QStringList& ports);
