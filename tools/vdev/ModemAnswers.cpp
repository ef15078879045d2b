#include "ModemAnswers.h"

namespace {

// A command line without the LF of a CR LF ending before it and without surrounding blanks.
bool IsEmptyCommand(const std::string& line) {
  return line.find_first_not_of(" \t\n") == std::string::npos;
}

// Long enough for any command; keeps a stream that never sends CR from growing without bound.
constexpr std::size_t kMaxLine = 4096;

}  // namespace

std::string TModemAnswers::Feed(std::string_view bytes) {
  std::string answers;
  for (const char c : bytes) {
    if (c == '\r') {
      answers += IsEmptyCommand(line_) ? "ERROR\r\n" : "OK\r\n";
      line_.clear();
    } else if (line_.size() < kMaxLine) {
      line_.push_back(c);
    }
  }
  return answers;
}
