/*
 * Turns the command line into a TVdevOptions and holds the usage text. getopt_long hands over one
 * option at a time, ParseAmount reads the numeric arguments, and each case writes straight into
 * the caller's options, so after a failure some fields may already be changed. The first bad
 * argument ends the parse with its message in error. Rules that join several options, such as
 * --bytes needing --flood and the default for echo, wait until the loop is over, so the order of
 * the options does not matter to them.
 */
#include "Options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char* const kUsage =
    "usage: tavrel-vdev [--echo] [--lines MS] [--wave MS] [--at]\n"
    "       tavrel-vdev --flood RATE|max [--pattern P] [--bytes N] [--echo]\n"
    "\n"
    "Creates a pseudo-terminal and acts as a serial device on its far end until interrupted.\n"
    "It prints the device path and lists itself in Tavrel's port list.\n"
    "\n"
    "  --echo          send back every byte that arrives (the default unless flooding)\n"
    "  --lines MS      also send a numbered, time-stamped text line every MS milliseconds\n"
    "  --wave MS       also send a line of three named values every MS milliseconds, for the plot:\n"
    "                  \"sine=... square=... noise=...\"\n"
    "  --at            answer each line ending in CR with \"OK\" (\"ERROR\" when it is empty)\n"
    "  --flood RATE    send a load of RATE bytes per second (suffixes k, M, G: powers of 1000),\n"
    "                  or 'max' for as fast as the port takes it\n"
    "  --pattern P     the load: 'text' (numbered lines, the default), 'binary' (every byte value\n"
    "                  except the flow-control characters 0x11 and 0x13), 'random' (the same bytes\n"
    "                  in no order), 'chinese' (numbered lines of Chinese in UTF-8) or 'gbk' (the\n"
    "                  same lines in GBK)\n"
    "  --bytes N       stop the load after N bytes and print the count and CRC-32 of what was sent\n";

namespace {

// A non-negative decimal with an optional k/M/G suffix.
bool ParseAmount(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so a value left by an earlier call would
  // make a good number look bad.
  errno = 0;
  const unsigned long long number = std::strtoull(text, &end, 10);
  // end == text means that no digits were found. The sign is checked because strtoull accepts "-1"
  // and wraps it round to a huge value.
  if (end == text || errno != 0 || text[0] == '-') {
    return false;
  }
  std::uint64_t scale = 1;
  if (*end == 'k' || *end == 'K') {
    scale = 1000;
  } else if (*end == 'M') {
    scale = 1000 * 1000;
  } else if (*end == 'G') {
    scale = 1000 * 1000 * 1000;
  }
  // Steps over the suffix so that the next test sees what follows it: "10k" then ends the string,
  // while "10kB" is refused.
  if (scale != 1) {
    ++end;
  }
  // Dividing first finds an overflow before the multiplication can wrap: with G the largest number
  // accepted is 18446744073. On failure value is left untouched.
  if (*end != '\0' || number > UINT64_MAX / scale) {
    return false;
  }
  value = number * scale;
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, TVdevOptions& options, std::string& error) {
  // These codes run from 1 to 8, clear of 'h' and of the '?' that getopt_long returns for an
  // error, so all of them can share one switch.
  enum { kEcho = 1, kLines, kWave, kAt, kFlood, kPattern, kBytes, kHelp };
  static const option longOptions[] = {
      {"echo", no_argument, nullptr, kEcho},
      {"lines", required_argument, nullptr, kLines},
      {"wave", required_argument, nullptr, kWave},
      {"at", no_argument, nullptr, kAt},
      {"flood", required_argument, nullptr, kFlood},
      {"pattern", required_argument, nullptr, kPattern},
      {"bytes", required_argument, nullptr, kBytes},
      {"help", no_argument, nullptr, kHelp},
      {nullptr, 0, nullptr, 0},
  };
  bool echoAsked = false;
  // getopt keeps its place in globals, so a parse has to start by resetting it. With opterr at 0
  // it prints nothing itself, and the caller shows error instead.
  optind = 1;
  opterr = 0;
  for (;;) {
    const int c = ::getopt_long(argc, argv, "h", longOptions, nullptr);
    if (c == -1) {
      break;
    }
    std::uint64_t amount = 0;
    switch (c) {
      case kEcho:
        echoAsked = true;
        break;
      case kLines:
        // Zero is refused because in the options it means that no lines are sent. The upper bound,
        // one day, also keeps the cast to int below from losing anything. Suffixes work here too:
        // "2k" is 2000 ms.
        if (!ParseAmount(optarg, amount) || amount == 0 || amount > 86400000) {
          error = "--lines wants a period in milliseconds (1 to 86400000)";
          return false;
        }
        options.linesEveryMs = static_cast<int>(amount);
        break;
      case kWave:
        if (!ParseAmount(optarg, amount) || amount == 0 || amount > 86400000) {
          error = "--wave wants a period in milliseconds (1 to 86400000)";
          return false;
        }
        options.waveEveryMs = static_cast<int>(amount);
        break;
      case kAt:
        options.at = true;
        break;
      case kFlood:
        options.flood = true;
        if (std::strcmp(optarg, "max") == 0) {
          // A rate of 0 stands for unlimited, which is why a typed "0" is refused below instead of
          // quietly becoming 'max'.
          options.floodRate = 0;
        } else if (!ParseAmount(optarg, amount) || amount == 0) {
          error = "--flood wants a rate in bytes per second or 'max'";
          return false;
        } else {
          options.floodRate = amount;
        }
        break;
      case kPattern:
        if (std::strcmp(optarg, "text") == 0) {
          options.pattern = TPattern::Text;
        } else if (std::strcmp(optarg, "binary") == 0) {
          options.pattern = TPattern::Binary;
        } else if (std::strcmp(optarg, "random") == 0) {
          options.pattern = TPattern::Random;
        } else if (std::strcmp(optarg, "chinese") == 0) {
          options.pattern = TPattern::Chinese;
        } else if (std::strcmp(optarg, "gbk") == 0) {
          options.pattern = TPattern::Gbk;
        } else {
          error = "--pattern is 'text', 'binary', 'random', 'chinese' or 'gbk'";
          return false;
        }
        break;
      case kBytes:
        // Zero is allowed: floodBytes then holds 0, which differs from holding nothing, the state
        // for a load without end.
        if (!ParseAmount(optarg, amount)) {
          error = "--bytes wants a count";
          return false;
        }
        options.floodBytes = amount;
        break;
      case 'h':
      case kHelp:
        // Returns at once, so later arguments are not looked at and the checks after the loop are
        // skipped.
        options.help = true;
        return true;
      default:
        error = std::string("unknown option ") + argv[optind - 1];
        return false;
    }
  }
  if (optind < argc) {
    error = std::string("unexpected argument ") + argv[optind];
    return false;
  }
  // This tests whether a count was given, not its value, so "--bytes 0" without --flood is refused
  // as well.
  if (options.floodBytes && !options.flood) {
    error = "--bytes goes with --flood";
    return false;
  }
  // A load generator is quiet unless asked to echo too: echoing would only fight the load for the line.
  options.echo = !options.flood || echoAsked;
  return true;
}
