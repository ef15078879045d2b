#pragma once
// What a client of the shared port (工具 → 共享端口…, RFC 2217) did to the flow control, DTR or RTS, in
// the window: the flow choice and the DTR/RTS toggles follow the port, and one note for the receive area
// says who set what, or why it was not set.

#include <QString>

class TComm;
class TFlowControl;
class TModemLines;
struct TShareControlChange;

// The flow control and the output lines as the open port has them now (nothing while it is closed: its
// settings are then the next opening's, which the window chooses).
void FollowPort(TFlowControl& flowControl, TModemLines& lines, const TComm& comm);

// "[127.0.0.1:40512] 将流控设为 XON/XOFF", or what was asked for, why it was not set and what stays.
QString SharedControlNote(const QString& address, const TShareControlChange& change);
