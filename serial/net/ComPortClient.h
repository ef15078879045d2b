#pragma once
// The client side of RFC 2217 as a state machine without input or output of its own: what the
// component asks for becomes bytes to send, what the server sends becomes modem lines, line errors and
// line events. The server's answers are never waited for (ser2net does not answer SET-CONTROL on a
// pseudo-terminal); settings asked for before the server agrees to the option are sent once it does.

#include <cstdint>
#include <optional>
#include <string>

#include "CommBlock.h"
#include "Telnet.h"

class TComPortClient {
 public:
  // What the client offers when the connection opens: binary both ways, no go-ahead, and WILL
  // COM-PORT-OPTION (the client's side of it; some servers refuse a DO).
  std::string Start();

  // The server's negotiations and subnegotiations; the answer to send is appended to `reply`.
  void Take(const telnet::TTelnetEvent& event, std::string& reply);

  // Requests of the component; the bytes to send are appended to `out` (nothing before agreement).
  void SetState(const TCommBlock& block, std::string& out);
  void SetDtr(bool on, std::string& out);
  void SetRts(bool on, std::string& out);
  void SetBreak(bool on, std::string& out);
  void Purge(bool receive, bool transmit, std::string& out);

  // True once the server agreed to the option; false for good once it refused.
  bool Agreed() const { return agreed_; }
  bool Refused() const { return refused_; }
  // CTS, DSR, RI and DCD as Ms* bits, from the last NOTIFY-MODEMSTATE.
  std::uint32_t ModemLines() const { return modem_ & telnet::cpo::ModemLevels; }
  // Line events (Ev*) and line errors (Ce*) since they were last taken.
  std::uint32_t TakeEvents(std::uint32_t mask);
  std::uint32_t TakeErrors();

  // The COM-PORT-OPTION commands for a set of line settings (DTR and RTS included), in sending order.
  static std::string SettingsCommands(const TCommBlock& block);

 private:
  void Agree(std::string& out);
  void Notice(const std::string& payload, std::string& reply);

  bool agreed_ = false;
  bool refused_ = false;
  // The server echoing our bytes back would show them as received: ECHO is refused.
  telnet::TTelnetOptions options_{{telnet::OptBinary, telnet::OptSga, telnet::OptComPort},
                                  {telnet::OptBinary, telnet::OptSga, telnet::OptComPort}};
  std::optional<TCommBlock> block_;
  std::optional<bool> dtr_;
  std::optional<bool> rts_;
  bool break_ = false;
  std::uint8_t modem_ = 0;
  std::uint32_t events_ = 0;
  std::uint32_t errors_ = 0;
};
