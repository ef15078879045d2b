// Tavrel: a serial-port terminal. The last session's port, line and window come back at the next start.
#include <cstdio>
#include <string>
#include <vector>

#include "Application.h"
#include "CommandLine.h"
#include "Language.h"
#include "TFrmMain.h"

namespace {

// --version and --help need no display, so they are answered before the application object exists; Qt's
// own options are skipped here and left to it.
bool AnswersWithoutWindow(int argc, char** argv, int& exitCode) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) == 0 || arg == "-h" || arg == "-v") {
      args.push_back(arg);
      // --lang's word goes with it.
      if (arg == "--lang" && i + 1 < argc) {
        args.emplace_back(argv[++i]);
      }
    }
  }
  const TCommandLine line = ReadCommandLine(args);
  switch (line.Action) {
    case TCommandLine::TAction::Version:
      std::fputs(VersionText().c_str(), stdout);
      exitCode = 0;
      return true;
    case TCommandLine::TAction::Help:
      std::fputs(UsageText().c_str(), stdout);
      exitCode = 0;
      return true;
    case TCommandLine::TAction::Error:
    case TCommandLine::TAction::Run:
      break;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (int exitCode = 0; AnswersWithoutWindow(argc, argv, exitCode)) {
    return exitCode;
  }
  TApplication app(argc, argv);
  // What Qt did not take is ours: an unknown option is refused.
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    rest.emplace_back(argv[i]);
  }
  if (const TCommandLine line = ReadCommandLine(rest); line.Action == TCommandLine::TAction::Error) {
    std::fputs(line.Error.c_str(), stderr);
    return 2;
  } else {
    const TLanguage language =
        line.Language.empty()
            ? RememberedLanguage()
            : LanguageFromCode(QString::fromStdString(line.Language)).value_or(TLanguage::Chinese);
    if (!UseLanguage(language)) {
      std::fputs("tavrel: the English translation (tavrel_en.qm) is missing; the interface stays Chinese\n",
                 stderr);
    }
  }
  TFrmMain window;
  window.RestoreLastSession();
  window.show();
  return app.exec();
}
