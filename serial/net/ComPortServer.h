#pragma once
// The server side of RFC 2217 as a state machine without input or output of its own, for sharing an open
// port: a client's negotiations and COM-PORT-OPTION commands become answers to send and requests for the
// port. Every command is answered with the value in force after it, which is not the value asked for when
// the port refused it (clients such as pySerial wait for that answer and check it).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Telnet.h"

struct TComPortRequest {
  enum class TKind : std::uint8_t { BaudRate, DataSize, Parity, StopSize, Control, Purge };
  TKind Kind = TKind::BaudRate;
  std::uint32_t Value = 0;  // as on the wire: parity 1 none to 5 space; stop size 1, 2, or 3 (1.5)
  bool operator==(const TComPortRequest&) const = default;
};

// What the port is set to, as on the wire, for the answers to queries.
struct TComPortLine {
  std::uint32_t BaudRate = 9600;
  std::uint8_t DataSize = 8;
  std::uint8_t Parity = 1;
  std::uint8_t StopSize = 1;
  std::uint8_t OutFlow = telnet::cpo::OutFlowNone;
  std::uint8_t InFlow = telnet::cpo::InFlowNone;
  bool Dtr = true;
  bool Rts = true;
  bool Break = false;
};

// Applies one request to the port and gives the port's line after it, in force.
using TComPortApply = std::function<TComPortLine(const TComPortRequest& request)>;

class TComPortServer {
 public:
  explicit TComPortServer(const TComPortLine& line) : line_(line) {}

  // What the server offers when a client connects: binary both ways, go-ahead suppressed, and DO
  // COM-PORT-OPTION.
  std::string Start();
  // A client's event; the answer is appended to `reply`, and what the port should do goes to `apply`,
  // whose line in force the answer carries.
  void Take(const telnet::TTelnetEvent& event, std::string& reply, const TComPortApply& apply);
  // The same for a port that takes every request as asked; the requests are appended to `requests`.
  void Take(const telnet::TTelnetEvent& event, std::string& reply, std::vector<TComPortRequest>& requests);
  // The port's line as it is now, for the answers to queries: another client or the port's owner may
  // have changed it since.
  void SetLine(const TComPortLine& line) { line_ = line; }
  // NOTIFY-MODEMSTATE for a change to these levels (Ms* bits); empty when nothing the client's mask lets
  // through changed.
  std::string ModemState(std::uint32_t lines);
  bool Agreed() const { return agreed_; }
  const TComPortLine& Line() const { return line_; }

 private:
  void Command(const std::string& payload, std::string& reply, const TComPortApply& apply);
  std::uint8_t ControlAnswer(std::uint8_t value, const TComPortApply& apply);

  TComPortLine line_;
  bool agreed_ = false;
  bool offered_ = false;  // DO COM-PORT-OPTION sent
  bool refused_ = false;  // the client said WONT
  // Binary and go-ahead both ways; COM-PORT-OPTION from the client's side only. ECHO is refused: the far
  // port's bytes are all the client gets.
  telnet::TTelnetOptions options_{{telnet::OptBinary, telnet::OptSga},
                                  {telnet::OptBinary, telnet::OptSga, telnet::OptComPort}};
  std::uint8_t modemMask_ = 0xFF;
  std::uint32_t lastLines_ = 0;
};
