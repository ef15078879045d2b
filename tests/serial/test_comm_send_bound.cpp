// The writer's queue is bounded: with a far end that never reads, SendBytes refuses once the queue is
// full, and everything it accepted arrives once the far end reads.
#include "CommFixture.h"
#include "FakeDevice.h"

namespace {

// The README's figures: at most 8 MiB or 10,000 sends wait.
constexpr qsizetype kHeldBytes = qsizetype{8} << 20;
constexpr std::size_t kHeldSends = 10000;

using CommSendBound = CommFixture;

TEST_F(CommSendBound, BytesAreBoundedAndEverythingAcceptedArrives) {
  comm.OpenPort();
  QByteArray accepted;
  int refused = 0;
  for (int i = 0; i < 400 && refused == 0; ++i) {
    const QByteArray block = Pattern(65535, i);
    if (comm.SendBytes(block.constData(), static_cast<std::uint16_t>(block.size()))) {
      accepted += block;
    } else {
      ++refused;
    }
  }
  ASSERT_EQ(refused, 1);
  // The queue's bound, plus what the writer took and the pseudo-terminal holds.
  EXPECT_GE(accepted.size(), kHeldBytes - 65535);
  EXPECT_LE(accepted.size(), kHeldBytes + 4 * 65535);
  EXPECT_FALSE(comm.SendBytes(accepted.constData(), 65535)) << "still full while nothing is read";
  EXPECT_GT(comm.WriteRequestsWaiting(), 100u);

  const QByteArray arrived = pty.Read(accepted.size(), std::chrono::seconds(60));
  EXPECT_EQ(arrived.size(), accepted.size());
  EXPECT_TRUE(arrived == accepted);
  // Drained: accepted again, and nothing refused was written.
  EXPECT_EQ(comm.WriteRequestsWaiting(), 0u);
  ASSERT_TRUE(comm.SendBytes("end", 3));
  EXPECT_EQ(pty.Read(4, std::chrono::seconds(2)), "end");
  EXPECT_EQ(hangups, 0);
}

TEST_F(CommSendBound, RequestsAreBoundedByTheirNumber) {
  comm.OpenPort();
  // Fill the pseudo-terminal so that the writer waits, then queue one-byte requests.
  QByteArray accepted;
  for (int i = 0; i < 3; ++i) {
    const QByteArray block = Pattern(65535, i);
    ASSERT_TRUE(comm.SendBytes(block.constData(), static_cast<std::uint16_t>(block.size())));
    accepted += block;
  }
  std::size_t small = 0;
  while (small < 2 * kHeldSends) {
    const char byte = static_cast<char>('a' + small % 26);
    if (!comm.SendBytes(&byte, 1)) {
      break;
    }
    accepted += byte;
    ++small;
  }
  EXPECT_GE(small, kHeldSends - 3);
  EXPECT_LE(small, kHeldSends);
  const QByteArray arrived = pty.Read(accepted.size(), std::chrono::seconds(30));
  EXPECT_TRUE(arrived == accepted);
}

TEST_F(CommSendBound, ARequestTakenAfterClosingBeganIsNotWritten) {
  TFakeDevices devices;
  comm.SetDeviceFactory(devices.Factory());
  comm.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return empties == 1; }));
  // The first write is held until closing has set the close event and purged; the second request is
  // then taken from the queue and must be dropped.
  devices.Script.HoldWrites();
  ASSERT_TRUE(comm.SendBytes("first", 5));
  ASSERT_TRUE(comm.SendBytes("second", 6));
  ASSERT_TRUE(WaitQueued([&] { return devices.Script.WritesHeld == 1; }));
  comm.ClosePort();
  std::lock_guard lock(devices.Script.Lock);
  EXPECT_EQ(devices.Script.Written, "first");
}

}  // namespace
