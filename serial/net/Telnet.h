#pragma once
// Telnet (RFC 854, 855) framing and the COM-PORT-OPTION (RFC 2217), as pure functions and an
// incremental decoder. Hand-rolled: the only well-kept C library with it in Debian is gensio, whose
// Debian build pulls in Python, OpenIPMI and avahi.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace telnet {

inline constexpr std::uint8_t Se = 240;
inline constexpr std::uint8_t Sb = 250;
inline constexpr std::uint8_t Will = 251;
inline constexpr std::uint8_t Wont = 252;
inline constexpr std::uint8_t Do = 253;
inline constexpr std::uint8_t Dont = 254;
inline constexpr std::uint8_t Iac = 255;

inline constexpr std::uint8_t OptBinary = 0;
inline constexpr std::uint8_t OptEcho = 1;
inline constexpr std::uint8_t OptSga = 3;
inline constexpr std::uint8_t OptComPort = 44;

// COM-PORT-OPTION commands, client to server; the server answers with the same number plus 100.
namespace cpo {
inline constexpr std::uint8_t Signature = 0;
inline constexpr std::uint8_t SetBaudRate = 1;
inline constexpr std::uint8_t SetDataSize = 2;
inline constexpr std::uint8_t SetParity = 3;
inline constexpr std::uint8_t SetStopSize = 4;
inline constexpr std::uint8_t SetControl = 5;
inline constexpr std::uint8_t NotifyLineState = 6;
inline constexpr std::uint8_t NotifyModemState = 7;
inline constexpr std::uint8_t FlowControlSuspend = 8;
inline constexpr std::uint8_t FlowControlResume = 9;
inline constexpr std::uint8_t SetLineStateMask = 10;
inline constexpr std::uint8_t SetModemStateMask = 11;
inline constexpr std::uint8_t PurgeData = 12;
inline constexpr std::uint8_t ServerOffset = 100;

// SET-CONTROL values.
inline constexpr std::uint8_t OutFlowNone = 1;
inline constexpr std::uint8_t OutFlowXonXoff = 2;
inline constexpr std::uint8_t OutFlowHardware = 3;
inline constexpr std::uint8_t BreakOn = 5;
inline constexpr std::uint8_t BreakOff = 6;
inline constexpr std::uint8_t DtrOn = 8;
inline constexpr std::uint8_t DtrOff = 9;
inline constexpr std::uint8_t RtsOn = 11;
inline constexpr std::uint8_t RtsOff = 12;
inline constexpr std::uint8_t InFlowNone = 14;
inline constexpr std::uint8_t InFlowXonXoff = 15;
inline constexpr std::uint8_t InFlowHardware = 16;

// PURGE-DATA values.
inline constexpr std::uint8_t PurgeReceive = 1;
inline constexpr std::uint8_t PurgeTransmit = 2;
inline constexpr std::uint8_t PurgeBoth = 3;

// NOTIFY-LINESTATE bits.
inline constexpr std::uint8_t LineTimeout = 0x80;
inline constexpr std::uint8_t LineBreak = 0x10;
inline constexpr std::uint8_t LineFraming = 0x08;
inline constexpr std::uint8_t LineParity = 0x04;
inline constexpr std::uint8_t LineOverrun = 0x02;

// NOTIFY-MODEMSTATE bits: the levels sit where the Ms* bits of CommCodes.h do.
inline constexpr std::uint8_t ModemCd = 0x80;
inline constexpr std::uint8_t ModemRi = 0x40;
inline constexpr std::uint8_t ModemDsr = 0x20;
inline constexpr std::uint8_t ModemCts = 0x10;
inline constexpr std::uint8_t ModemDeltaCd = 0x08;
inline constexpr std::uint8_t ModemRiTrailingEdge = 0x04;
inline constexpr std::uint8_t ModemLevels = 0xF0;
}  // namespace cpo

// Appends bytes as Telnet data: 0xFF doubled.
void AppendData(std::string& out, const char* bytes, std::size_t size);
// How many of `size` bytes fit into `room` bytes once doubled (a doubled byte is never cut in two).
std::size_t DataThatFits(const char* bytes, std::size_t size, std::size_t room);

// IAC verb option.
std::string Negotiation(std::uint8_t verb, std::uint8_t option);
// IAC SB COM-PORT-OPTION command value IAC SE, with 0xFF in the value doubled.
std::string ComPortCommand(std::uint8_t command, const std::string& value);
std::string ComPortCommand(std::uint8_t command, std::uint8_t value);
// SET-BAUDRATE carries four bytes, most significant first.
std::string ComPortBaudRate(std::uint32_t baud);

// What the decoder found besides data.
struct TTelnetEvent {
  enum class TKind : std::uint8_t { Command, Negotiation, Subnegotiation };
  TKind Kind = TKind::Command;
  std::uint8_t Verb = 0;    // the command byte; WILL, WONT, DO or DONT for a negotiation; SB for a sub
  std::uint8_t Option = 0;  // negotiations and subnegotiations
  std::string Payload;      // subnegotiations, undoubled, without the option byte
  bool operator==(const TTelnetEvent&) const = default;
};

// Splits a Telnet stream into data and events. Sequences cut across calls are held until they end.
class TDecoder {
 public:
  // A subnegotiation's payload is kept up to this many bytes; the rest is dropped (a hostile or broken
  // server must not make us hold its stream).
  static constexpr std::size_t MaxPayload = 256;

  // Decodes `size` bytes: data goes to `out` (never more than `size` bytes; `out` may be `in`), events are
  // appended. Returns the number of data bytes.
  std::size_t Decode(const char* in, std::size_t size, char* out, std::vector<TTelnetEvent>& events);

 private:
  enum class TState : std::uint8_t { Data, Iac, Option, Sub, SubIac };
  TState state_ = TState::Data;
  std::uint8_t verb_ = 0;
  bool subOption_ = false;  // the option byte of the subnegotiation has come
  TTelnetEvent sub_;
};

// One side's option negotiation (RFC 1143's rule, kept simple): only a change of state is answered, so
// that two sides never bounce a request back and forth. Options outside the two sets are refused.
class TTelnetOptions {
 public:
  // offer: options this side turns on when asked (DO); accept: options it lets the far side turn on (WILL).
  TTelnetOptions(std::initializer_list<std::uint8_t> offer, std::initializer_list<std::uint8_t> accept);

  // What an event did to an option, for the caller to act on.
  enum class TChange : std::uint8_t { None, UsOn, UsOff, HimOn, HimOff };

  // Sends WILL or DO for an option, remembering the request so that the answer is not answered again.
  void Ask(std::uint8_t verb, std::uint8_t option, std::string& out);
  // A negotiation from the far side; the answer is appended to reply. UsOff and HimOff are also given
  // for a refused request.
  TChange Take(std::uint8_t verb, std::uint8_t option, std::string& reply);
  bool Us(std::uint8_t option) const { return us_[option]; }
  bool Him(std::uint8_t option) const { return him_[option]; }

 private:
  std::bitset<256> offer_;
  std::bitset<256> accept_;
  std::bitset<256> us_;         // options this side has on
  std::bitset<256> him_;        // options the far side has on
  std::bitset<256> askedWill_;  // WILL sent and not yet answered
  std::bitset<256> askedDo_;    // DO sent and not yet answered
};

}  // namespace telnet
