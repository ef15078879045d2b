// Line events and errors from two looks at the driver: counters where it keeps them, levels otherwise.
#include <gtest/gtest.h>

#include "CommCodes.h"
#include "posix/LineStatus.h"

namespace {

struct TStatusCase {
  const char* name;
  TLineSnapshot before, after;
  std::uint32_t events, errors;
};

TLineSnapshot Counters(std::uint32_t dcd, std::uint32_t ring, std::uint32_t frame, std::uint32_t overrun,
                       std::uint32_t parity, std::uint32_t brk, std::uint32_t bufferOverrun = 0) {
  return {true, dcd, ring, frame, overrun, parity, brk, bufferOverrun};
}

TLineSnapshot Levels(bool dcd, bool ring) {
  TLineSnapshot s;
  s.Dcd = dcd;
  s.Ring = ring;
  return s;
}

class LineStatus : public testing::TestWithParam<TStatusCase> {};

TEST_P(LineStatus, EventsAndErrorsBetweenTwoLooks) {
  const TStatusCase& c = GetParam();
  EXPECT_EQ(EventsBetween(c.before, c.after), c.events);
  EXPECT_EQ(ErrorsBetween(c.before, c.after), c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStatus,
    testing::Values(TStatusCase{"quiet", Counters(1, 2, 3, 4, 5, 6), Counters(1, 2, 3, 4, 5, 6), 0, 0},
                    TStatusCase{"carrierAndRing", Counters(0, 0, 0, 0, 0, 0), Counters(1, 1, 0, 0, 0, 0),
                                EvRlsd | EvRing, 0},
                    TStatusCase{"frame", Counters(0, 0, 0, 0, 0, 0), Counters(0, 0, 2, 0, 0, 0), EvErr,
                                CeFrame},
                    TStatusCase{"overrunParityBreak", Counters(0, 0, 0, 0, 0, 0), Counters(0, 0, 0, 1, 1, 1),
                                EvErr, CeOverrun | CeRxParity | CeBreak},
                    TStatusCase{"bufferOverrun", Counters(0, 0, 0, 0, 0, 0), Counters(0, 0, 0, 0, 0, 0, 3),
                                EvErr, CeRxOver},
                    TStatusCase{"carrierDrops", Levels(true, false), Levels(false, false), EvRlsd, 0},
                    TStatusCase{"ringRises", Levels(false, false), Levels(false, true), EvRing, 0},
                    TStatusCase{"ringFalls", Levels(false, true), Levels(false, false), 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// How many of each kind: the counters' differences, across a wrap too; none from levels.
TEST(LineStatusTally, CounterDifferencesByKind) {
  const TLineErrorTally many =
      TallyBetween(Counters(0, 0, 10, 1, 5, 0, 2), Counters(0, 0, 1010, 1, 255, 3, 2));
  EXPECT_TRUE(many.Counted);
  EXPECT_EQ(many.Frame, 1000u);
  EXPECT_EQ(many.Parity, 250u);
  EXPECT_EQ(many.Overrun, 0u);
  EXPECT_EQ(many.Break, 3u);
  EXPECT_EQ(many.BufferOverrun, 0u);
  const TLineErrorTally wrapped =
      TallyBetween(Counters(0, 0, 0xFFFFFFFEu, 0, 0, 0), Counters(0, 0, 3, 0, 0, 0));
  EXPECT_EQ(wrapped.Frame, 5u);
  EXPECT_FALSE(TallyBetween(Levels(false, false), Levels(true, false)).Counted);
  EXPECT_FALSE(TallyBetween(Levels(false, false), Counters(0, 0, 4, 0, 0, 0)).Counted);
}

}  // namespace
