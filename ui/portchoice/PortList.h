#pragma once
// The serial ports of the system, as device paths sorted as text ignoring case, from the ports library.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "SystemPorts.h"

using TPortSources = ports::TPortSources;

// Paths as the ports library and the system take them, and back.
std::string NativePath(const QString& path);
QString PathFromNative(const std::string& path);

// Where the window looks: the system's places unless a test has put a tree of its own in their stead
// (an empty optional gives them back).
TPortSources PortSources();
void SetPortSources(const std::optional<TPortSources>& sources);

// Replaces `items` with the serial devices at PortSources(); leaves them unchanged when the list cannot be
// read.
void ListSerialPorts(QStringList& items);
void ListSerialPorts(const TPortSources& sources, QStringList& items);
