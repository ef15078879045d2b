#pragma once
// Ports across the network in the port box: the addresses opened before, kept across runs and listed after
// the local ports, and what the window says when one will not open.

#include <QString>
#include <QStringList>

// At most this many addresses are kept, the latest first.
inline constexpr int kRememberedNetPortsMax = 10;

// True for a name such as tcp://host:port, udp://... or rfc2217://... (any case).
bool IsNetworkPort(const QString& name);

// The addresses opened before, the latest first.
QStringList RememberedNetPorts();
// `name` was opened: it goes to the front of the kept list, the oldest falling off the end.
void RememberNetPort(const QString& name);
// The local ports followed by the kept addresses not already among them.
void AppendNetPorts(QStringList& ports);

// The second line under "Error opening serial port" for a network port: what went wrong in words the user
// can act on, with the system's reason. `error` is the code the device layer gave (errno values on POSIX:
// a name without an address comes as ENXIO, a malformed name as EINVAL).
QString NetOpenFailureReason(int error, const QString& name);
