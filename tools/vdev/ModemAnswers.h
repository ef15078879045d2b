#pragma once
// The --at behaviour: collects arriving bytes into command lines and answers each line that ends in CR,
// "OK\r\n" for a command and "ERROR\r\n" for an empty one, as a modem does.

#include <string>
#include <string_view>

class TModemAnswers {
 public:
  // Takes arriving bytes; returns the answers they complete (often none).
  std::string Feed(std::string_view bytes);
  // Forgets a half-received command (the port was closed).
  void Reset() { line_.clear(); }

 private:
  std::string line_;
};
