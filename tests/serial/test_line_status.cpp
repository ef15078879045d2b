// Line events and errors from two looks at the driver: counters where it keeps them, levels otherwise.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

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

// The driver's modem bits, one by one and together: the input lines become Ms* bits, the output lines and
// the rest are not input lines.
TEST(ModemLines, EachDriverBitIsItsLine) {
  const struct {
    int levels;
    std::uint32_t lines;
  } cases[] = {
      {0, 0},
      {TIOCM_CTS, MsCtsOn},
      {TIOCM_DSR, MsDsrOn},
      {TIOCM_RI, MsRingOn},
      {TIOCM_CD, MsRlsdOn},
      {TIOCM_DTR | TIOCM_RTS | TIOCM_LE | TIOCM_ST | TIOCM_SR, 0},
      {TIOCM_CTS | TIOCM_DSR | TIOCM_RI | TIOCM_CD | TIOCM_DTR | TIOCM_RTS,
       MsCtsOn | MsDsrOn | MsRingOn | MsRlsdOn},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ModemLinesFromLevels(c.levels), c.lines) << std::hex << c.levels;
  }
}

// From levels, a snapshot holds carrier and ring only, and says it has no counters.
TEST(LineSnapshot, FromLevels) {
  const struct {
    int levels;
    std::uint32_t dcd, ring;
  } cases[] = {
      {0, 0, 0},
      {TIOCM_CD, 1, 0},
      {TIOCM_RI, 0, 1},
      {TIOCM_CD | TIOCM_RI, 1, 1},
      {TIOCM_CTS | TIOCM_DSR | TIOCM_DTR | TIOCM_RTS, 0, 0},
  };
  for (const auto& c : cases) {
    const TLineSnapshot s = SnapshotFromLevels(c.levels);
    EXPECT_FALSE(s.Counters);
    EXPECT_EQ(s.Dcd, c.dcd) << std::hex << c.levels;
    EXPECT_EQ(s.Ring, c.ring) << std::hex << c.levels;
    EXPECT_EQ(s.Frame + s.Overrun + s.Parity + s.Break + s.BufferOverrun, 0u);
  }
}

// From the driver's counters, each counter lands in its own field, and the snapshot says it has counters:
// one counter at a time, so a swapped pair shows.
TEST(LineSnapshot, FromCountersEachToItsField) {
  const struct {
    const char* name;
    int serial_icounter_struct::*counter;
    std::uint32_t TLineSnapshot::*field;
  } cases[] = {
      {"dcd", &serial_icounter_struct::dcd, &TLineSnapshot::Dcd},
      {"rng", &serial_icounter_struct::rng, &TLineSnapshot::Ring},
      {"frame", &serial_icounter_struct::frame, &TLineSnapshot::Frame},
      {"overrun", &serial_icounter_struct::overrun, &TLineSnapshot::Overrun},
      {"parity", &serial_icounter_struct::parity, &TLineSnapshot::Parity},
      {"brk", &serial_icounter_struct::brk, &TLineSnapshot::Break},
      {"buf_overrun", &serial_icounter_struct::buf_overrun, &TLineSnapshot::BufferOverrun},
  };
  for (const auto& c : cases) {
    serial_icounter_struct counters{};
    counters.cts = 11;  // counters of lines the snapshot does not keep
    counters.dsr = 12;
    counters.rx = 13;
    counters.tx = 14;
    counters.*c.counter = 7;
    const TLineSnapshot s = SnapshotFromCounters(counters);
    EXPECT_TRUE(s.Counters);
    for (const auto& other : cases) {
      EXPECT_EQ(s.*other.field, other.field == c.field ? 7u : 0u) << c.name << " read as " << other.name;
    }
  }
}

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
