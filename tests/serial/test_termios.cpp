// The control block as Linux terminal settings: the pure mapping field by field both ways, and a real
// pseudo-terminal taking them (speeds, flow control and its characters) and keeping a frame of its own.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Pty.h"
#include "posix/LineSettings.h"
#include "posix/Termios2.h"

namespace {

// Builds a block at 115200 baud with 8 data bits, no parity and one stop bit unless told
// otherwise. Parity codes run from 0 to 4 (none, odd, even, mark, space); stop codes 0, 1 and 2
// mean 1, 1.5 and 2 bits. Tests that need another rate or other flow characters overwrite them
// afterwards.
TCommBlock Block(std::uint32_t flags, std::uint8_t size = 8, std::uint8_t parity = 0, std::uint8_t stop = 0) {
  TCommBlock b;
  b.BaudRate = 115200;
  b.Flags = flags;
  b.ByteSize = size;
  b.Parity = parity;
  b.StopBits = stop;
  b.XonChar = 17;
  b.XoffChar = 19;
  return b;
}

// cflag lists only what comes on top of Base, while iflag is the complete expected value.
struct TTermiosCase {
  const char* name;
  TCommBlock block;
  tcflag_t cflag;  // beyond CLOCAL | CREAD | HUPCL | BOTHER both ways
  tcflag_t iflag;
};

// BOTHER tells the kernel to take the rate as a number from c_ospeed; shifted by IBSHIFT it says
// the same for the input rate in c_ispeed.
constexpr tcflag_t Base = CLOCAL | CREAD | HUPCL | BOTHER | (BOTHER << IBSHIFT);
constexpr std::uint32_t Dtr = 0x10, Rts = 0x1000;

class Termios : public testing::TestWithParam<TTermiosCase> {};

TEST_P(Termios, MapsEveryField) {
  termios2 current{};
  // The starting settings are deliberately those of an interactive terminal. The checks below
  // compare whole words, so a flag such as ICRNL or ECHO that survives the mapping fails the test.
  current.c_iflag = ICRNL | IXANY | IGNPAR | ISTRIP;
  current.c_oflag = OPOST | ONLCR;
  current.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  current.c_cc[VEOF] = 4;
  current.c_cc[VMIN] = 1;
  current.c_cc[VTIME] = 5;
  const termios2 t = ToTermios2(GetParam().block, current);
  EXPECT_EQ(t.c_cflag, Base | GetParam().cflag);
  EXPECT_EQ(t.c_iflag, GetParam().iflag);
  EXPECT_EQ(t.c_oflag, 0u);
  EXPECT_EQ(t.c_lflag, 0u);
  EXPECT_EQ(t.c_ispeed, 115200u);
  EXPECT_EQ(t.c_ospeed, 115200u);
  // With canonical mode off and both values 0, a read returns at once with whatever has arrived,
  // even nothing.
  EXPECT_EQ(t.c_cc[VMIN], 0);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(t.c_cc[VEOF], 4) << "characters the block does not name are kept";
  EXPECT_EQ(t.c_cc[VSTART], 17);
  EXPECT_EQ(t.c_cc[VSTOP], 19);
}

// Some rows share a result because termios is coarser than the block: stop codes 1 and 2 both give
// CSTOPB, and CTS flow or RTS handshake alone gives CRTSCTS. Mark and space are CMSPAR with and
// without PARODD. The DSR and DTR flags and RTS toggle leave no trace in the termios flags.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Termios,
    testing::Values(TTermiosCase{"defaults", Block(0x1 | Dtr | 0x80 | 0x100 | 0x200 | Rts), CS8,
                                 IXON | IXOFF},
                    TTermiosCase{"plain", Block(0x1), CS8, 0},
                    TTermiosCase{"xonOnly", Block(0x1 | 0x100), CS8, IXON},
                    TTermiosCase{"xoffOnly", Block(0x1 | 0x200), CS8, IXOFF},
                    TTermiosCase{"five1_5", Block(0x1, 5, 0, 1), CS5 | CSTOPB, 0},
                    TTermiosCase{"six2", Block(0x1, 6, 0, 2), CS6 | CSTOPB, 0},
                    TTermiosCase{"sevenOdd", Block(0x1, 7, 1), CS7 | PARENB | PARODD, 0},
                    TTermiosCase{"even", Block(0x1, 8, 2), CS8 | PARENB, 0},
                    TTermiosCase{"mark", Block(0x1, 8, 3), CS8 | PARENB | PARODD | CMSPAR, 0},
                    TTermiosCase{"space", Block(0x1, 8, 4), CS8 | PARENB | CMSPAR, 0},
                    TTermiosCase{"parityCheck", Block(0x1 | 0x2, 8, 2), CS8 | PARENB, INPCK | PARMRK},
                    TTermiosCase{"ctsFlow", Block(0x1 | 0x4), CS8 | CRTSCTS, 0},
                    TTermiosCase{"rtsHandshake", Block(0x1 | 0x2000), CS8 | CRTSCTS, 0},
                    TTermiosCase{"rtsToggle", Block(0x1 | 0x3000), CS8, 0},
                    TTermiosCase{"dsrAndDtrHandshake", Block(0x1 | 0x8 | 0x40 | 0x20), CS8, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Termios, CustomFlowCharacters) {
  TCommBlock b = Block(0x1 | 0x300);
  // These differ from the 17 and 19 that Block fills in, so characters fixed in the mapping would
  // be noticed.
  b.XonChar = 'q';
  b.XoffChar = 's';
  const termios2 t = ToTermios2(b, termios2{});
  EXPECT_EQ(t.c_cc[VSTART], 'q');
  EXPECT_EQ(t.c_cc[VSTOP], 's');
}

struct TFrameCase {
  const char* name;
  tcflag_t cflag;
  unsigned speed;    // as the driver reports it
  TCommBlock asked;  // what was asked for
  TLineFrame frame;  // what is told as in force
};

TCommBlock AtRate(std::uint32_t rate) {
  TCommBlock b = Block(0x1);
  b.BaudRate = rate;
  return b;
}

class FrameInForce : public testing::TestWithParam<TFrameCase> {};

// The driver's settings alone cannot always name the frame, so LineFrameOf also gets the block
// that was asked for and uses it to settle what termios leaves open.
TEST_P(FrameInForce, IsToldInTheTermsAskedFor) {
  termios2 t{};
  t.c_cflag = Base | GetParam().cflag;
  t.c_ospeed = GetParam().speed;
  t.c_ispeed = GetParam().speed;
  EXPECT_EQ(LineFrameOf(t, GetParam().asked), GetParam().frame);
}

// With CSTOPB set, asking for code 1 is told as 1, but asking for 0 is told as 2. A driver's 74853
// against an asked 74880, under 0.04 percent off, is told as 74880; 38400 against 115200 is told
// as it is.
INSTANTIATE_TEST_SUITE_P(
    Settings, FrameInForce,
    testing::Values(
        TFrameCase{"asIs", CS8, 115200, Block(0x1), {115200, 8, 0, 0}},
        TFrameCase{
            "sevenOddTwo", CS7 | PARENB | PARODD | CSTOPB, 115200, Block(0x1, 7, 1, 2), {115200, 7, 1, 2}},
        TFrameCase{"mark", CS8 | PARENB | PARODD | CMSPAR, 115200, Block(0x1, 8, 3), {115200, 8, 3, 0}},
        TFrameCase{"space", CS6 | PARENB | CMSPAR, 115200, Block(0x1, 6, 4), {115200, 6, 4, 0}},
        // termios has one flag for both: the one asked for stands.
        TFrameCase{"oneAndAHalf", CS5 | CSTOPB, 115200, Block(0x1, 5, 0, 1), {115200, 5, 0, 1}},
        TFrameCase{"twoNotAsked", CS5 | CSTOPB, 115200, Block(0x1, 5, 0, 0), {115200, 5, 0, 2}},
        // A pseudo-terminal asked for 7E1.
        TFrameCase{"keptItsOwn", CS8, 115200, Block(0x1, 7, 2), {115200, 8, 0, 0}},
        TFrameCase{"nearRate", CS8, 74853, AtRate(74880), {74880, 8, 0, 0}},
        TFrameCase{"otherRate", CS8, 38400, Block(0x1), {38400, 8, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// IXANY appears in one row to show that it does not affect the answer. CRTSCTS sets OutCts and
// InRts together, since termios cannot tell them apart.
TEST(FlowInForce, CrtsctsIsBothWaysAndTheXonFlagsOneWayEach) {
  const struct {
    tcflag_t iflag, cflag;
    TLineFlow flow;
  } cases[] = {
      {0, 0, {}},
      {IXON, 0, {.OutXon = true}},
      {IXOFF, 0, {.InXoff = true}},
      {IXON | IXOFF | IXANY, 0, {.OutXon = true, .InXoff = true}},
      {0, CRTSCTS, {.OutCts = true, .InRts = true}},
  };
  for (const auto& c : cases) {
    termios2 t{};
    t.c_iflag = c.iflag;
    t.c_cflag = Base | CS8 | c.cflag;
    EXPECT_EQ(LineFlowOf(t), c.flow) << c.iflag << " " << c.cflag;
  }
}

// What a pseudo-terminal keeps of a frame: the rate and the stop bits; 8 data bits and no parity stay.
TEST(FrameInForceOnPty, KeepsTheRateAndStopBitsButNotTheDataBitsOrParity) {
  TPty pty;
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal, and
  // O_NONBLOCK keeps the open from waiting for a carrier.
  const int fd =
      ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  TCommBlock b = Block(0x1, 7, 2, 2);
  b.BaudRate = 57600;
  // Success here does not mean the frame was taken: 7 data bits and even parity are dropped
  // without an error, which is why the frame has to be read back.
  ASSERT_TRUE(WriteLineSettings(fd, b)) << "the kernel does not refuse the frame";
  TLineFrame frame;
  ASSERT_TRUE(ReadLineFrame(fd, b, frame));
  EXPECT_EQ(frame, (TLineFrame{57600, 8, 0, 2}));
  // The master side sees the same settings.
  termios2 master{};
  ASSERT_TRUE(GetTermios2(pty.Master(), master));
  EXPECT_EQ(master.c_ospeed, 57600u);
  EXPECT_TRUE(master.c_cflag & CSTOPB);
  ::close(fd);
}

class TermiosOnPty : public testing::TestWithParam<std::uint32_t> {};

TEST_P(TermiosOnPty, WritesAndReadsBack) {
  TPty pty;
  const int fd =
      ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  TCommBlock b = Block(0x1 | 0x100 | 0x200 | 0x4);
  b.BaudRate = GetParam();
  b.XonChar = 'q';
  b.XoffChar = 's';
  termios2 current{};
  // The settings in place are read first because ToTermios2 builds on them: it keeps the control
  // characters the block does not name.
  ASSERT_TRUE(GetTermios2(fd, current));
  ASSERT_TRUE(SetTermios2(fd, ToTermios2(b, current)));
  termios2 back{};
  ASSERT_TRUE(GetTermios2(fd, back));
  EXPECT_EQ(back.c_ospeed, GetParam());
  EXPECT_EQ(back.c_ispeed, GetParam());
  // Only the software flow bits are compared, so other input flags the terminal has do not matter.
  // IXANY is in the mask to show that it stays off.
  EXPECT_EQ(back.c_iflag & (IXON | IXOFF | IXANY), tcflag_t{IXON | IXOFF});
  EXPECT_TRUE(back.c_cflag & CRTSCTS);
  EXPECT_EQ(back.c_cc[VSTART], 'q');
  EXPECT_EQ(back.c_cc[VSTOP], 's');
  // A new pseudo-terminal starts with line editing, echo and signal characters on. Left on, they
  // would hold back input until a line end, send it back, or turn some bytes into signals.
  EXPECT_EQ(back.c_lflag & (ICANON | ECHO | ISIG), 0u);
  ::close(fd);
}

// 250000, 31250 and 12345 have no B constant of their own in Linux, so they get through only as
// plain numbers with BOTHER.
INSTANTIATE_TEST_SUITE_P(Speeds, TermiosOnPty,
                         testing::Values(9600u, 115200u, 250000u, 1000000u, 31250u, 12345u));

}  // namespace
