// Bytes from the far side reach the owner in order, in blocks of at most 2048, nothing lost or repeated.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "CommFixture.h"

namespace {

using CommReceive = CommFixture;

TEST_F(CommReceive, ShortBurstArrivesAsOneBlockAfterTheLineGoesQuiet) {
  comm.SetReadIntervalTimeout(20);
  comm.OpenPort();
  ASSERT_TRUE(pty.Write("hello"));
  ASSERT_TRUE(Receive(5));
  EXPECT_EQ(received, "hello");
  EXPECT_EQ(blocks, std::vector<std::uint16_t>{5});
}

TEST_F(CommReceive, LongBurstArrivesInBlocksOfAtMost2048) {
  comm.OpenPort();
  const QByteArray burst = Pattern(5000);
  ASSERT_TRUE(pty.Write(burst));
  ASSERT_TRUE(Receive(burst.size()));
  EXPECT_EQ(received, burst);
  EXPECT_GE(blocks.size(), 3u);
  for (std::uint16_t size : blocks) {
    EXPECT_LE(size, 2048);
  }
}

TEST_F(CommReceive, FullBlockArrivesWhole) {
  comm.SetReadIntervalTimeout(0);  // only a full buffer finishes a read
  comm.OpenPort();
  ASSERT_TRUE(pty.Write(Pattern(2048)));
  ASSERT_TRUE(Receive(2048));
  EXPECT_EQ(blocks, std::vector<std::uint16_t>{2048});
}

TEST_F(CommReceive, MegabytesArriveInOrderWhileTheOwnerIsBusy) {
  comm.OpenPort();
  const QByteArray data = Pattern(4 << 20, 3);
  // Written in pieces while the owner handles nothing: later blocks queue behind earlier ones.
  for (qsizetype at = 0; at < data.size(); at += 65536) {
    ASSERT_TRUE(pty.Write(data.mid(at, 65536)));
  }
  ASSERT_TRUE(Receive(data.size(), 30000));
  EXPECT_EQ(received.size(), data.size());
  EXPECT_TRUE(received == data) << "bytes lost, repeated or reordered";
}

TEST_F(CommReceive, BlocksAreReleasedWithoutAHandler) {
  comm.OnReceiveData = nullptr;
  comm.SetReadIntervalTimeout(1);
  comm.OpenPort();
  ASSERT_TRUE(pty.Write(Pattern(10000)));
  ASSERT_TRUE(WaitQueued([&] { return comm.BytesWaiting() == 10000; }));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(comm.BytesWaiting(), 0);
}

TEST_F(CommReceive, BlockIsReleasedWhenItsHandlerThrows) {
  comm.OnReceiveData = [](QObject*, const char*, std::uint16_t) {
    throw std::runtime_error("handler failed");
  };
  comm.OpenPort();
  ASSERT_TRUE(pty.Write("x"));
  ASSERT_TRUE(WaitQueued([&] { return comm.BytesWaiting() == 1; }));
  EXPECT_THROW(QCoreApplication::sendPostedEvents(), std::runtime_error);
  EXPECT_EQ(comm.BytesWaiting(), 0);
}

TEST_F(CommReceive, QueuedBlocksAreReleasedWhenTheComponentGoes) {
  auto doomed = std::make_unique<TComm>();
  doomed->SetCommName(pty.SlavePath());
  doomed->SetOutx_XonXoffFlow(false);
  doomed->SetInx_XonXoffFlow(false);
  doomed->SetReadIntervalTimeout(1);
  int delivered = 0;
  doomed->OnReceiveData = [&](QObject*, const char*, std::uint16_t) { ++delivered; };
  doomed->OpenPort();
  ASSERT_TRUE(pty.Write(Pattern(3000)));
  ASSERT_TRUE(WaitQueued([&] { return doomed->BytesWaiting() == 3000; }));
  doomed.reset();  // closes the port and drops the queued notifications
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
}

// The owner may be inside a modal loop (a message box) when data arrives: notifications still come.
TEST_F(CommReceive, ArrivesWhileTheOwnerRunsANestedLoop) {
  bool nested = false;
  comm.OnSendDataEmpty = [&](QObject*) {
    if (nested) {
      return;
    }
    nested = true;
    QEventLoop loop;
    comm.OnReceiveData = [&](QObject*, const char* buffer, std::uint16_t length) {
      received.append(buffer, length);
      loop.quit();
    };
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    EXPECT_TRUE(pty.Write("modal"));
    loop.exec();
  };
  comm.SetReadIntervalTimeout(1);
  comm.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return nested; }));
  EXPECT_EQ(received, "modal");
}

TEST_F(CommReceive, TotalTimeoutOnAQuietLineEndsTheReaderQuietly) {
  comm.SetReadTotalTimeoutConstant(20);
  comm.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return !comm.IsReading(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(hangups, 0);
  EXPECT_TRUE(comm.IsOpen());
  comm.ClosePort();
}

TEST_F(CommReceive, ReadIntervalJoinsAShortGapAndSplitsALongOne) {
  comm.OpenPort();  // the default interval: 100 ms
  // The pauses are the stimulus, not a wait for a result, and far from the interval (a tenth, five times)
  // so that a loaded machine, which stretches what the reader sees, cannot turn one case into the other:
  // every round must show the expected blocks.
  const struct {
    int gapMs;
    std::vector<std::uint16_t> blocks;
  } cases[] = {{10, {4}}, {500, {2, 2}}};
  for (const auto& c : cases) {
    for (int round = 0; round < 3; ++round) {
      received.clear();
      blocks.clear();
      ASSERT_TRUE(pty.Write("ab"));
      std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
      ASSERT_TRUE(pty.Write("cd"));
      ASSERT_TRUE(Receive(4));
      EXPECT_EQ(received, "abcd");
      EXPECT_EQ(blocks, c.blocks) << "gap " << c.gapMs << " ms, round " << round;
    }
  }
}

TEST_F(CommReceive, BytesWaitingBeforeOpeningAreDiscarded) {
  // Hold the far end's terminal open so that the bytes wait in its input until the port opens.
  const int waiting = ::open(QFile::encodeName(pty.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(waiting, 0);
  ASSERT_TRUE(pty.Write("stale"));
  pollfd p{waiting, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 10000), 1);
  comm.OpenPort();
  ASSERT_TRUE(pty.Write("fresh"));
  ASSERT_TRUE(Receive(5));
  EXPECT_EQ(received, "fresh");
  ::close(waiting);
}

}  // namespace
