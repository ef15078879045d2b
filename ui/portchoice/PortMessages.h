#pragma once
// What the window says about a port beyond the switch: the stamped lines of a port lost and reopened, and
// the system's reason when a port will not open.

#include <QString>
#include <cstdint>

// "【stamp 断开】 串口 /dev/ttyUSB0 已断开：reason"; `error` is the platform's code (0: none known).
QString PortLostLine(const QString& stamp, const QString& port, int error);
// "【stamp 重连】 串口 /dev/ttyUSB0 已重新打开".
QString PortBackLine(const QString& stamp, const QString& port);

// Why a device stopped working, from the platform's code.
QString HangupReason(int error);

// The second line under "Error opening serial port": the system's reason, with the fix when a group is
// missing (`missingGroup`: the device's group the user is not in, or empty). Empty when nothing is known.
QString OpenFailureReason(int error, const QString& missingGroup);
// The second line under "Error opening serial port" when the driver would not take the baud rate.
QString BaudRefusedReason(std::uint32_t rate);
