#pragma once
// Telnet streams and events written out by hand in the net tests.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Telnet.h"

// The bytes of values, each taken as one byte.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) {
    out.push_back(static_cast<char>(v));
  }
  return out;
}

// A negotiation (WILL, WONT, DO, DONT) of one option, as the decoder gives it.
inline telnet::TTelnetEvent Negotiate(std::uint8_t verb, std::uint8_t option) {
  return {telnet::TTelnetEvent::TKind::Negotiation, verb, option, {}};
}

// A COM-PORT-OPTION subnegotiation with its payload, as the decoder gives it.
inline telnet::TTelnetEvent ComPortSub(std::initializer_list<int> payload) {
  return {telnet::TTelnetEvent::TKind::Subnegotiation, telnet::Sb, telnet::OptComPort, Bytes(payload)};
}
