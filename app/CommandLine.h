#pragma once
// What the command line asks for. --version and --help are answered before any window or display is
// touched, so that they work on a machine without one (a package check, a server).

#include <string>
#include <vector>

struct TCommandLine {
  enum class TAction { Run, Version, Help, Error };
  TAction Action = TAction::Run;
  std::string Error;     // for TAction::Error: what was wrong, with the usage after it
  std::string Language;  // --lang: "en" or "zh" for this run; empty: the remembered choice
};

// Reads the arguments after the program's name. Qt's own options (-platform, -style, ...) are left for the
// application object, which removes them before this is called.
TCommandLine ReadCommandLine(const std::vector<std::string>& args);

// The texts printed for --version and --help.
std::string VersionText();
std::string UsageText();
