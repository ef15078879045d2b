// The device layer's event, one table for each platform's (an eventfd here, a Win32 event under Wine, where
// tests/win32 builds this file too): which index a wait gives for which events are set, that a set event
// stays set until reset, and that a wait is woken from another thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

#include "Event.h"

namespace {

struct TEvents {
  TEvents() {
    for (auto& event : owned) {
      event = TEvent::Create();
      raw.push_back(event.get());
    }
  }
  std::array<std::unique_ptr<TEvent>, 3> owned;
  std::vector<TEvent*> raw;
};

TEST(Event, AWaitGivesTheLowestSetIndex) {
  const struct {
    std::vector<int> set;
    int result;
  } cases[] = {
      {{}, WaitTimedOut}, {{0}, 0}, {{1}, 1}, {{2}, 2}, {{1, 2}, 1}, {{0, 2}, 0}, {{2, 1, 0}, 0},
  };
  for (const auto& c : cases) {
    TEvents events;
    ASSERT_NE(events.raw[2], nullptr);
    for (const int i : c.set) {
      events.raw[static_cast<std::size_t>(i)]->Set();
    }
    for (std::size_t i = 0; i < events.raw.size(); ++i) {
      const bool set = std::find(c.set.begin(), c.set.end(), static_cast<int>(i)) != c.set.end();
      EXPECT_EQ(events.raw[i]->IsSet(), set);
      EXPECT_EQ(events.raw[i]->IsClear(), !set);
    }
    EXPECT_EQ(WaitForEvents(events.raw, 0), c.result) << c.set.size() << " set";
    // Manual reset: a wait leaves the event set.
    EXPECT_EQ(WaitForEvents(events.raw, 0), c.result) << c.set.size() << " set, again";
  }
}

TEST(Event, ResetClearsAndASecondSetIsStillOneSet) {
  TEvents events;
  events.raw[1]->Set();
  events.raw[1]->Set();
  EXPECT_EQ(WaitForEvents(events.raw, 0), 1);
  events.raw[1]->Reset();
  EXPECT_TRUE(events.raw[1]->IsClear());
  EXPECT_EQ(WaitForEvents(events.raw, 0), WaitTimedOut);
  events.raw[1]->Reset();  // resetting a clear event is harmless
  EXPECT_EQ(WaitForEvents(events.raw, 20), WaitTimedOut);
}

TEST(Event, AWaitWithoutLimitIsWokenFromAnotherThread) {
  TEvents events;
  std::thread setter([&] { events.raw[2]->Set(); });
  EXPECT_EQ(WaitForEvents(events.raw, -1), 2);
  setter.join();
}

}  // namespace
