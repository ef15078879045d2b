#pragma once
// Port names that reach a port across the network instead of a local device:
//   tcp://host:port          a raw TCP connection
//   udp://host:port          datagrams to host:port, from any local port
//   udp://host:port?bind=:local  or ?bind=address:local   datagrams from that local address and port
//   rfc2217://host:port      Telnet with the COM-PORT-OPTION (RFC 2217)
// An IPv6 address goes in brackets: tcp://[::1]:7000.

#include <optional>
#include <string>
#include <string_view>

enum class TNetKind { Tcp, Udp, Rfc2217 };

struct TNetAddress {
  TNetKind Kind = TNetKind::Tcp;
  std::string Host;
  std::string Port;      // decimal, 1 to 65535
  std::string BindHost;  // UDP only; empty: any address
  std::string BindPort;  // UDP only; empty: any port
  bool operator==(const TNetAddress&) const = default;
};

// True when the name begins with one of the schemes above (any case): such a name is never a device path.
bool IsNetworkPortName(std::string_view name);

// The address a network port name gives, or nothing when it is no network name or is malformed.
std::optional<TNetAddress> ParseNetAddress(std::string_view name);
