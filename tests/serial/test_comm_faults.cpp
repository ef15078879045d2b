// Under load and fault: a flood the owner does not follow stays bounded, the far side vanishing mid-flood
// again and again, and many open/close cycles that leave nothing behind.
#include <poll.h>

#include <QDir>
#include <thread>

#include "CommFixture.h"

namespace {

using CommFaults = CommFixture;

bool FarSideBlocked(const TPty& pty) {
  pollfd p{pty.Master(), POLLOUT, 0};
  return ::poll(&p, 1, 0) == 0;
}

TEST_F(CommFaults, FloodTheOwnerCannotFollowStaysBoundedAndLosesNothing) {
  constexpr std::int64_t limit = 256 * 1024;
  comm.SetReceiveLimit(limit);
  comm.OpenPort();
  const QByteArray flood = Pattern(8 << 20, 5);
  bool written = false;
  std::thread sender([&] { written = pty.Write(flood); });

  // The owner handles nothing: the reader stops taking bytes and the far side blocks.
  const bool paused = WaitQueued([&] { return comm.BytesWaiting() > limit && FarSideBlocked(pty); });
  const std::int64_t waiting = comm.BytesWaiting();
  // Now the owner catches up, and the reader resumes.
  const bool all = Receive(flood.size(), 60000);
  sender.join();

  EXPECT_TRUE(paused);
  EXPECT_LE(waiting, limit + 2048);
  ASSERT_TRUE(written);
  ASSERT_TRUE(all);
  EXPECT_TRUE(received == flood);
}

TEST_F(CommFaults, FarSideClosedMidFloodAHundredTimes) {
  comm.SetReadIntervalTimeout(5);
  const QByteArray flood = Pattern(32 * 1024, 9);
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    TPty far;
    comm.SetCommName(far.SlavePath());
    received.clear();
    hangups = 0;
    comm.OpenPort();
    ASSERT_TRUE(far.Write(flood));
    ASSERT_TRUE(Receive(2048));
    const qsizetype beforeClose = received.size();
    far.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return hangups > 0; }));
    EXPECT_TRUE(comm.IsOpen());
    comm.ClosePort();
    QCoreApplication::processEvents();
    EXPECT_EQ(hangups, 1);
    // The kernel empties the line's read buffer when the far side hangs up while bytes still in its flip
    // buffers are pushed after that, so only what arrived before the close is a plain prefix.
    EXPECT_TRUE(flood.startsWith(received.left(beforeClose))) << "what arrived is what was sent, in order";
  }
  // And the component still works.
  received.clear();
  comm.SetCommName(pty.SlavePath());
  comm.OpenPort();
  ASSERT_TRUE(pty.Write("alive"));
  ASSERT_TRUE(Receive(5));
  EXPECT_EQ(received, "alive");
}

qsizetype Entries(const char* dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

TEST_F(CommFaults, ThousandCyclesLeaveNoDescriptorsOrThreads) {
  comm.SetReadIntervalTimeout(1);
  auto cycle = [&] {
    received.clear();
    comm.OpenPort();
    EXPECT_TRUE(comm.SendBytes("ping", 4));
    EXPECT_EQ(pty.Read(4), "ping");
    EXPECT_TRUE(pty.Write("pong"));
    EXPECT_TRUE(Receive(4));
    comm.ClosePort();
  };
  cycle();
  const qsizetype descriptors = Entries("/proc/self/fd");
  const qsizetype threads = Entries("/proc/self/task");
  for (int i = 0; i < 1000 && !HasFailure(); ++i) {
    cycle();
  }
  EXPECT_EQ(Entries("/proc/self/fd"), descriptors);
  // A finished thread may take a moment to leave the task list after wait() has returned.
  EXPECT_TRUE(WaitFor([&] { return Entries("/proc/self/task") <= threads; }))
      << Entries("/proc/self/task") << " threads, " << threads << " before";
}

}  // namespace
