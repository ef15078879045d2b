/*
 * Reads network port names into a scheme, a host, a port and, for UDP, an optional local address
 * to bind. ParseNetAddress picks the scheme, cuts the text at the first question mark, and runs
 * SplitHostPort on the far address and again on the bind option. The checks concern spelling
 * alone: no name is resolved here, so an accepted address may still be unreachable.
 */
#include "NetAddress.h"

#include <algorithm>
#include <cctype>

namespace {

struct TScheme {
  std::string_view Prefix;
  TNetKind Kind;
};

constexpr TScheme Schemes[] = {
    {"tcp://", TNetKind::Tcp},
    {"udp://", TNetKind::Udp},
    {"rfc2217://", TNetKind::Rfc2217},
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           // tolower is undefined for negative values, which a plain char above 0x7F can be; hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

bool IsPort(std::string_view text) {
  // The five-digit cap comes before std::stoi so that a long run of digits cannot make it throw.
  // Leading zeros pass, and 65536 is left to the range check below.
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const int value = std::stoi(std::string(text));
  return value >= 1 && value <= 65535;
}

// Empty text passes; SplitHostPort decides whether a host may be missing.
bool IsHostText(std::string_view host) {
  // Spaces, slashes and the like mean a mistyped name; getaddrinfo would only say less clearly why.
  return std::all_of(host.begin(), host.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7F && c != '/' && c != '?' && c != '@' && c != '[' && c != ']';
  });
}

// "host:port", "[v6]:port", or with allowEmptyHost ":port" and "[v6]:port". Host and port come back bare.
bool SplitHostPort(std::string_view text, bool allowEmptyHost, std::string& host, std::string& port) {
  std::string_view h;
  std::string_view rest;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos) {
      return false;
    }
    // For "[::1]:7000" the bracket closes at index 4, giving h "::1" and rest ":7000".
    h = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (h.empty() || h.find(':') == std::string_view::npos || !IsHostText(h)) {
      return false;
    }
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) {
      return false;
    }
    h = text.substr(0, colon);
    rest = text.substr(colon);
    // A bare IPv6 address is ambiguous with a port: it needs brackets.
    if (h.find(':') != std::string_view::npos || !IsHostText(h)) {
      return false;
    }
  }
  if (rest.empty() || rest.front() != ':' || !IsPort(rest.substr(1))) {
    return false;
  }
  if (h.empty() && !allowEmptyHost) {
    return false;
  }
  // The outputs are written after the last check, so a failed call leaves them unchanged.
  host = h;
  port = rest.substr(1);
  return true;
}

}  // namespace

bool IsNetworkPortName(std::string_view name) {
  return std::any_of(std::begin(Schemes), std::end(Schemes),
                     [&](const TScheme& s) { return StartsWithNoCase(name, s.Prefix); });
}

std::optional<TNetAddress> ParseNetAddress(std::string_view name) {
  const auto scheme = std::find_if(std::begin(Schemes), std::end(Schemes),
                                   [&](const TScheme& s) { return StartsWithNoCase(name, s.Prefix); });
  if (scheme == std::end(Schemes)) {
    return std::nullopt;
  }
  std::string_view rest = name.substr(scheme->Prefix.size());
  // A trailing slash is what a pasted URL often carries.
  const auto query = rest.find('?');
  std::string_view options = query == std::string_view::npos ? std::string_view{} : rest.substr(query + 1);
  rest = rest.substr(0, query);
  // One slash goes; with two, the second stays in the port text and IsPort rejects it.
  if (!rest.empty() && rest.back() == '/') {
    rest.remove_suffix(1);
  }
  TNetAddress address;
  address.Kind = scheme->Kind;
  if (!SplitHostPort(rest, false, address.Host, address.Port)) {
    return std::nullopt;
  }
  // Tests query rather than options, so a bare "?" with nothing after it is rejected instead of
  // ignored.
  if (query != std::string_view::npos) {
    constexpr std::string_view Bind = "bind=";
    if (address.Kind != TNetKind::Udp || !options.starts_with(Bind) ||
        !SplitHostPort(options.substr(Bind.size()), true, address.BindHost, address.BindPort)) {
      return std::nullopt;
    }
  }
  return address;
}
