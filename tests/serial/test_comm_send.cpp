// SendBytes: blocks are written completely and in order; queue-empty comes at start and after each run.
#include <poll.h>

#include "CommFixture.h"

namespace {

using CommSend = CommFixture;

TEST_F(CommSend, TwoRequestsAreWrittenInOrderAndWhole) {
  comm.OpenPort();
  const QByteArray first = Pattern(60000, 1), second = Pattern(30000, 2);
  ASSERT_TRUE(comm.SendBytes(first.constData(), static_cast<std::uint16_t>(first.size())));
  ASSERT_TRUE(comm.SendBytes(second.constData(), static_cast<std::uint16_t>(second.size())));
  const QByteArray arrived = pty.Read(first.size() + second.size(), std::chrono::seconds(10));
  EXPECT_TRUE(arrived == first + second);
}

TEST_F(CommSend, RefusesNothingToSendAndAClosedPort) {
  EXPECT_FALSE(comm.SendBytes("abc", 3));
  comm.OpenPort();
  EXPECT_FALSE(comm.SendBytes("abc", 0));
  comm.ClosePort();
  EXPECT_FALSE(comm.SendBytes("abc", 3));
}

TEST_F(CommSend, RightAfterOpeningARequestIsAccepted) {
  comm.OpenPort();
  EXPECT_TRUE(comm.SendBytes("now", 3));
  EXPECT_EQ(pty.Read(3), "now");
}

// The writer says so each time it finds its queue empty after writing: once at the start, then at least once
// after the last block and at most once a block (blocks queued while it writes make one run with one
// notification), never without something sent.
TEST_F(CommSend, QueueEmptyAtStartAndAfterWriting) {
  comm.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return empties == 1; }));
  for (const char* text : {"one", "two", "six"}) {
    ASSERT_TRUE(comm.SendBytes(text, 3));
  }
  EXPECT_EQ(pty.Read(9), "onetwosix");
  for (const char* text : {"x", "y"}) {
    ASSERT_TRUE(comm.SendBytes(text, 1));
    EXPECT_EQ(pty.Read(1), text);
  }
  ASSERT_TRUE(WaitFor([&] { return empties >= 2 && comm.WriteRequestsWaiting() == 0; }));
  comm.ClosePort();
  QCoreApplication::processEvents();
  EXPECT_LE(empties, 6);
}

TEST_F(CommSend, CloseReturnsWhileAWriteAndAReadArePending) {
  comm.OpenPort();
  // Far side reads nothing: the pseudo-terminal fills and the write waits; the read waits for bytes.
  const QByteArray big = Pattern(65535);
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(comm.SendBytes(big.constData(), static_cast<std::uint16_t>(big.size())));
  }
  ASSERT_TRUE(WaitFor([&] {
    pollfd p{pty.Master(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
  }));
  const auto started = std::chrono::steady_clock::now();
  comm.ClosePort();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_FALSE(comm.IsOpen());
  // The rest of the queue was abandoned, not written.
  EXPECT_LT(pty.Read(big.size() * 16, std::chrono::milliseconds(200)).size(), big.size() * 16);
}

}  // namespace
