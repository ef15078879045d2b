/*
 * Turns the argument list into one TCommandLine in a single left-to-right pass, and builds the
 * version and usage texts. The first bad argument ends the pass with an Error that carries the
 * usage after its message, and whatever Action or Language was read before it is dropped.
 */
#include "CommandLine.h"

#include "Version.h"

TCommandLine ReadCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  for (auto it = args.begin(); it != args.end(); ++it) {
    const std::string& arg = *it;
    // rfind from position 0 can match only at the start, so this is a prefix test: --lang=en
    // passes, --language does not.
    if (arg == "--lang" || arg.rfind("--lang=", 0) == 0) {
      const bool joined = arg != "--lang";
      if (!joined && it + 1 == args.end()) {
        return {TCommandLine::TAction::Error, "tavrel: --lang needs en or zh\n\n" + UsageText(), {}};
      }
      // "--lang=" is 7 characters long, so --lang=zh leaves zh, and a bare --lang= leaves an empty
      // word that is refused below. In the two-word form ++it consumes the language, so the loop
      // does not read it as an option.
      line.Language = joined ? arg.substr(7) : *++it;
      if (line.Language != "en" && line.Language != "zh") {
        return {TCommandLine::TAction::Error,
                "tavrel: unknown language '" + line.Language + "' (en or zh)\n\n" + UsageText(),
                {}};
      }
    } else if (arg == "--version" || arg == "-v") {
      line.Action = TCommandLine::TAction::Version;
    } else if (arg == "--help" || arg == "-h") {
      line.Action = TCommandLine::TAction::Help;
    } else {
      return {TCommandLine::TAction::Error, "tavrel: unknown option '" + arg + "'\n\n" + UsageText(), {}};
    }
  }
  return line;
}

std::string VersionText() {
  return std::string("tavrel ") + kTavrelVersion + "\n";
}

std::string UsageText() {
  return "usage: tavrel [--lang en|zh] [--version] [--help]\n"
         "\n"
         "A serial-port terminal for people who build and debug embedded devices: watch every byte arrive\n"
         "as time-stamped text or hex, send text or hex by hand, on a timer or from a list, capture to a\n"
         "file and plot received numbers.\n"
         "\n"
         "  --lang en|zh    the interface in English or Chinese for this run; 设置 → 语言 (Settings →\n"
         "                  Language) chooses it for every start (Chinese unless chosen)\n"
         "  --version, -v   print the version and exit\n"
         "  --help, -h      print this help and exit\n"
         "\n"
         "Qt's own options (-platform offscreen, -style ...) are taken as well. Choices are remembered in\n"
         "~/.config/tavrel/. tavrel-vdev(1) creates a virtual serial device to try it with.\n";
}
