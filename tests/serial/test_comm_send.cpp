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

TEST_F(CommSend, QueueEmptyAtStartAndOncePerRun) {
  comm.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return empties == 1; }));
  // One run of three blocks, queued before the writer can look: one notification.
  for (const char* text : {"one", "two", "six"}) {
    ASSERT_TRUE(comm.SendBytes(text, 3));
  }
  EXPECT_EQ(pty.Read(9), "onetwosix");
  ASSERT_TRUE(WaitFor([&] { return empties >= 2; }));
  ASSERT_TRUE(comm.SendBytes("x", 1));
  EXPECT_EQ(pty.Read(1), "x");
  ASSERT_TRUE(WaitFor([&] { return empties >= 3; }));
  // Nothing sent since: no more notifications, whatever arrives later.
  ASSERT_TRUE(comm.SendBytes("y", 1));
  EXPECT_EQ(pty.Read(1), "y");
  ASSERT_TRUE(WaitFor([&] { return empties == 4; }));
  comm.ClosePort();
  QCoreApplication::processEvents();
  EXPECT_EQ(empties, 4);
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
