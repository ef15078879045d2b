// 自动重连's back-off by itself, on a clock of the test's own: 0.1 s after a loss, doubling at each failure
// up to 5 s; begun afresh after a port that stayed open, a device that was seen gone, or the user's choice.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Reconnect.h"

namespace {

struct TStep {
  const char* what;  // "open", "lost", "failed", "absent", "giveup"
  qint64 at;
  qint64 waitLeft;  // WaitLeft(at) after the step
};

TEST(ReconnectBackOff, WaitsDoubleUpToFiveSecondsAndStartAfreshWhenTheyShould) {
  const struct {
    const char* name;
    std::vector<TStep> steps;
  } cases[] = {
      {"a loss waits 0.1 s", {{"open", 0, 0}, {"lost", 10000, 100}}},
      {"failures double the wait",
       {{"open", 0, 0},
        {"lost", 10000, 100},
        {"failed", 10100, 200},
        {"failed", 10300, 400},
        {"failed", 10700, 800},
        {"failed", 11500, 1600},
        {"failed", 13100, 3200},
        {"failed", 16300, 5000},
        {"failed", 21300, 5000}}},
      {"a reopened port that fails at once keeps doubling",
       {{"open", 0, 0},
        {"lost", 10000, 100},
        {"open", 10100, 0},
        {"lost", 10110, 200},
        {"open", 10310, 0},
        {"lost", 10320, 400}}},
      {"a port that stayed open five seconds starts afresh",
       {{"open", 0, 0},
        {"lost", 10000, 100},
        {"failed", 10100, 200},
        {"open", 10300, 0},
        {"lost", 15300, 100}}},
      {"a device seen gone is opened at once when back",
       {{"open", 0, 0},
        {"lost", 10000, 100},
        {"failed", 10100, 200},
        {"absent", 10150, 0},
        {"failed", 10200, 100}}},
      {"the user's choice starts afresh",
       {{"open", 0, 0},
        {"lost", 10000, 100},
        {"failed", 10100, 200},
        {"giveup", 10150, 0},
        {"open", 10200, 0},
        {"lost", 10210, 100}}},
  };
  QTemporaryDir byId;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TReconnect reconnect;
    for (const TStep& step : c.steps) {
      SCOPED_TRACE(step.what);
      const std::string what = step.what;
      if (what == "open") {
        reconnect.Opened(QStringLiteral("/dev/ttyX9"), byId.path(), {QStringLiteral("/dev/ttyX9")}, step.at);
      } else if (what == "lost") {
        reconnect.Lost(true, step.at);
        EXPECT_TRUE(reconnect.Waiting());
      } else if (what == "failed") {
        reconnect.Failed(step.at);
      } else if (what == "absent") {
        reconnect.Absent();
      } else {
        reconnect.GiveUp();
        EXPECT_FALSE(reconnect.Waiting());
      }
      EXPECT_EQ(reconnect.WaitLeft(step.at), step.waitLeft);
    }
  }
}

TEST(ReconnectBackOff, TheWaitRunsDownWithTheClock) {
  TReconnect reconnect;
  reconnect.Opened(QStringLiteral("/dev/ttyX9"), QString(), {QStringLiteral("/dev/ttyX9")}, 0);
  reconnect.Lost(true, 10000);
  EXPECT_EQ(reconnect.WaitLeft(10000), 100);
  EXPECT_EQ(reconnect.WaitLeft(10060), 40);
  EXPECT_EQ(reconnect.WaitLeft(10100), 0);
  EXPECT_EQ(reconnect.WaitLeft(20000), 0);
  // Not enabled: a loss is not waited for.
  reconnect.Lost(false, 20000);
  EXPECT_FALSE(reconnect.Waiting());
  EXPECT_EQ(reconnect.Candidate({QStringLiteral("/dev/ttyX9")}), QString());
}

}  // namespace
