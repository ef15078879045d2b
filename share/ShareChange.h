#pragma once
// What an RFC 2217 client's requests for the shared port came to: plain values, for the window to show
// without the server's network classes.

#include <cstdint>

#include "CommBlock.h"

// What an RFC 2217 client's request for one of the line's settings came to. A request the device
// refuses, or that comes while the port is closed, leaves the line as it was: the client is answered
// with the setting in force, not with the one it asked for.
struct TShareLineChange {
  enum class TSetting : std::uint8_t { BaudRate, ByteSize, Parity, StopBits };
  TSetting Setting = TSetting::BaudRate;
  // As TComm has them: the rate itself, or the ordinal of TByteSize, TParity or TStopBits.
  std::uint32_t Asked = 0;
  std::uint32_t Before = 0;   // in force before the request
  std::uint32_t InForce = 0;  // in force after it
  bool PortClosed = false;    // nothing was set: the port is closed
  bool Refused() const { return InForce != Asked; }
};

// The flow control of the shared port one way. The order of its first three is SET-CONTROL's.
using TShareFlow = TFlowWay;

// What an RFC 2217 client's SET-CONTROL request for the flow control, DTR or RTS came to. Flow control
// asked for without a direction (pySerial's xonxoff and rtscts, another Tavrel's choice) is set both ways,
// as the window's own choice is; the inbound requests set the input alone. As with the line's settings, a
// request that is refused leaves the port as it was, and the client is answered with what is in force.
struct TShareControlChange {
  enum class TControl : std::uint8_t { Flow, InputFlow, Dtr, Rts };
  enum class TRefusal : std::uint8_t {
    None,
    PortClosed,  // the port is closed
    NoLines,     // the port has no modem lines (a pseudo-terminal)
    Handshake,   // the flow control drives the line
    BothWays,    // hardware flow control goes both ways at once: the input alone cannot take or leave it
    Device,      // the device did not take it
  };
  TControl Control = TControl::Flow;
  TShareFlow Flow = TShareFlow::None;  // asked for (Flow, InputFlow)
  bool On = false;                     // asked for (Dtr, Rts)
  // The port's after the request, read back from the device where it can say.
  TShareFlow Output = TShareFlow::None;
  TShareFlow Input = TShareFlow::None;
  bool Dtr = true;
  bool Rts = true;
  TRefusal Refusal = TRefusal::None;
  bool Refused() const { return Refusal != TRefusal::None; }
};
