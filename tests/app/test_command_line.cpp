// The program's command line: what each argument list asks for.
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

TEST(CommandLine, ReadsWhatIsAsked) {
  using A = TCommandLine::TAction;
  // A row that names no language also checks that Language stays empty, so {"--help"} expects Help
  // and "".
  const struct {
    std::vector<std::string> args;
    A action;
    std::string language = {};
  } cases[] = {
      {{}, A::Run},
      {{"--version"}, A::Version},
      {{"-v"}, A::Version},
      {{"--help"}, A::Help},
      {{"-h"}, A::Help},
      {{"--bogus"}, A::Error},
      {{"--version", "--bogus"}, A::Error},
      {{"stray"}, A::Error},
      {{"--lang", "en"}, A::Run, "en"},
      {{"--lang", "zh"}, A::Run, "zh"},
      {{"--lang=en"}, A::Run, "en"},
      {{"--lang", "en", "--help"}, A::Help, "en"},
      {{"--lang", "fr"}, A::Error},
      {{"--lang=EN"}, A::Error},
      {{"--lang="}, A::Error},
      {{"--lang"}, A::Error},
      {{"--langx", "en"}, A::Error},
  };
  for (const auto& c : cases) {
    const TCommandLine line = ReadCommandLine(c.args);
    EXPECT_EQ(line.Action, c.action) << testing::PrintToString(c.args);
    // Language is compared only when the arguments were accepted; after an error such as --lang fr
    // its value is left open.
    if (c.action != A::Error) {
      EXPECT_EQ(line.Language, c.language) << testing::PrintToString(c.args);
    }
    if (c.action == A::Error) {
      // The usage may stand anywhere in the error text, so other words may come before it.
      EXPECT_NE(line.Error.find("usage: tavrel"), std::string::npos) << "an error shows the usage";
    }
  }
}

// The comparison is exact, so the newline at the end belongs to the text.
TEST(CommandLine, VersionIsTheProjectsOwn) {
  EXPECT_EQ(VersionText(), "tavrel 1.0\n");
}

}  // namespace
