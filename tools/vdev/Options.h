#pragma once
// The command line of tavrel-vdev.

#include <cstdint>
#include <optional>
#include <string>

// Text: numbered ASCII lines. Binary: every byte value in turn. Random: bytes in no order. Chinese and
// Gbk: numbered lines of Chinese text, in UTF-8 and in GBK.
enum class TPattern { Text, Binary, Random, Chinese, Gbk };

struct TVdevOptions {
  bool echo = true;             // send back what arrives; off by default when flooding
  int linesEveryMs = 0;         // 0: no periodic lines
  int waveEveryMs = 0;          // 0: no lines of wave values
  bool at = false;              // answer CR-terminated commands like a modem
  bool flood = false;           // send the pattern as load
  std::uint64_t floodRate = 0;  // bytes per second; 0: as fast as the port takes it
  TPattern pattern = TPattern::Text;
  std::optional<std::uint64_t> floodBytes;  // stop the load after this many bytes
  bool help = false;
};

// Parses argv; false with `error` set on a bad command line.
bool ParseOptions(int argc, char** argv, TVdevOptions& options, std::string& error);

extern const char* const kUsage;
