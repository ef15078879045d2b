// The receiver by tables: its start bytes, its answers to good, damaged, repeated and stray blocks, EOT,
// CAN, YMODEM's header and padding, and the sink failing.
#include "MemoryFiles.h"
#include "XmodemBlock.h"
#include "XmodemReceiver.h"

#include <gtest/gtest.h>

namespace {

// Drives a receiver with no serial line and no real clock: a test hands in bytes with a time in
// milliseconds, moves the time on, and compares what the receiver wants to send. TReceive holds
// the receiver with an in-memory sink, so one test can check the answers, the transfer status and
// the stored bytes together. Blocks come from the project's own encoder and are then cut, damaged
// or repeated. Times within a test must go forward, because the expected answers depend on how
// long the line has been quiet.
const QByteArray kCan8(8, xm::Can);
const QByteArray kAck(1, xm::Ack);
const QByteArray kNak(1, xm::Nak);

// sink is declared before receiver because members are constructed in declaration order and
// destroyed in reverse: the receiver is built on the sink and must not outlive it.
struct TReceive {
  explicit TReceive(TProtocol protocol, TReceiverTimings t = {}) : receiver(protocol, sink, t) {
    // The comma operator runs Start before TakeOutput, so first holds just the start byte sent at
    // time 0. Taking it here keeps it out of the first Feed or At answer.
    first = (receiver.Start(0), receiver.TakeOutput());
  }
  // Returns only what this call caused, since earlier output was already taken. An empty result
  // therefore means the receiver stayed silent, which many tests rely on.
  QByteArray Feed(QByteArrayView bytes, TMs now) {
    receiver.Receive(bytes, now);
    return receiver.TakeOutput();
  }
  // Lets time pass without any bytes. Timeouts and the answers that wait for a quiet line show up
  // here, not in Feed.
  QByteArray At(TMs now) {
    receiver.Tick(now);
    return receiver.TakeOutput();
  }
  TMemorySink sink;
  TXmodemReceiver receiver;
  QByteArray first;
};

// Short data is padded up to size, with 0x1A as EotHandshake shows. YMODEM headers call
// EncodeBlock directly instead, because they need zero padding.
QByteArray Block(quint8 number, const QByteArray& data, int size = 128, bool crc = true) {
  return EncodeBlock(number, data, size, crc);
}

// Start bytes go out 3 s apart: 'C' at 0, 3000 and 6000, then NAK at 9000. The tick at 2999 pins
// the limit to the millisecond. The block sent afterwards ends in a one-byte sum, so it is taken
// only if the receiver really changed its check.
TEST(Receiver, AsksWithCThenFallsBackToNak) {
  TReceive r(TProtocol::Xmodem);
  EXPECT_EQ(r.first, "C");
  EXPECT_EQ(r.At(2999), "");
  EXPECT_EQ(r.At(3000), "C");
  EXPECT_EQ(r.At(6000), "C");
  EXPECT_EQ(r.At(9000), kNak) << "three 'C' unanswered: the 8-bit sum";
  EXPECT_FALSE(r.receiver.Status().crc);
  const QByteArray data(128, 's');
  EXPECT_EQ(r.Feed(Block(1, data, 128, false), 9100), kAck);
  EXPECT_EQ(r.sink.current.data, data);
}

TEST(Receiver, YmodemGAsksWithG) {
  TReceive r(TProtocol::YmodemG);
  EXPECT_EQ(r.first, "G");
}

// Four tries of 3 s give the 12 s in the message: the start bytes at 0, 3000, 6000 and 9000 go
// unanswered, and the tick at 12000 cancels.
TEST(Receiver, NoSender) {
  TReceiverTimings t;
  t.startTries = 4;
  TReceive r(TProtocol::Xmodem, t);
  r.At(3000);
  r.At(6000);
  r.At(9000);
  EXPECT_EQ(r.At(12000), kCan8);
  EXPECT_EQ(r.receiver.Status().state, TTransferState::Failed);
  EXPECT_TRUE(r.receiver.Status().message.startsWith(QStringLiteral("No sender started within 12 s")));
}

// At 9000 the receiver has already fallen back to the sum, yet it must recognise the longer block
// and go back to CRC. Block 2 proves that the change lasts beyond the one block.
TEST(Receiver, CrcBlockAnsweringAnEarlierC) {
  TReceive r(TProtocol::Xmodem);
  r.At(3000);
  r.At(6000);
  EXPECT_EQ(r.At(9000), kNak);
  // The sender took one of the 'C's: its block carries a CRC, one byte longer than a sum block.
  const QByteArray data(128, 'c');
  EXPECT_EQ(r.Feed(Block(1, data), 9001), kAck);
  EXPECT_TRUE(r.receiver.Status().crc);
  EXPECT_EQ(r.Feed(Block(2, data), 9002), kAck);
  EXPECT_EQ(r.sink.current.data.size(), 256);
}

// One row of the answer table. An empty immediate together with a NAK in afterQuiet means that the
// receiver held its answer back until the line had gone quiet.
struct TAnswerCase {
  const char* name;
  QByteArray feed;        // after block 1 was taken
  QByteArray immediate;   // the answer straight away
  QByteArray afterQuiet;  // the answer once the line is quiet (purge)
  qsizetype kept;         // bytes in the file afterwards
  int retries;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TAnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class ReceiverAnswers : public testing::TestWithParam<TAnswerCase> {};

TEST_P(ReceiverAnswers, ToWhatArrives) {
  const TAnswerCase& c = GetParam();
  TReceive r(TProtocol::Xmodem);
  ASSERT_EQ(r.Feed(Block(1, QByteArray(128, '1')), 10), kAck);
  EXPECT_EQ(r.Feed(c.feed, 20), c.immediate);
  // The output of both ticks is joined, so a NAK sent twice would fail the comparison just as a
  // missing one would.
  EXPECT_EQ(r.At(20 + 300) + r.At(20 + 1000), c.afterQuiet);
  EXPECT_EQ(r.sink.current.data.size(), c.kept);
  EXPECT_EQ(r.receiver.Status().retries, c.retries);
  EXPECT_EQ(r.receiver.Status().state, TTransferState::Running);
}

// Flipping a single bit with XOR guarantees that the byte changes, whatever it was. The block is
// passed by value, so the caller's copy stays intact. Offsets 0 to 2 are the start byte, number
// and complement; data begins at 3.
QByteArray Damaged(QByteArray block, qsizetype at) {
  block[at] = static_cast<char>(block[at] ^ 0x10);
  return block;
}

// Block 1 has already left 128 bytes in the file, so kept is 128 wherever the fed bytes must add
// nothing, and 256 where another small block is taken. A repeat is acknowledged without counting
// as a retry, whereas a damaged, skipped or cut block costs one.
const TAnswerCase kAnswers[] = {
    {"next_block", Block(2, QByteArray(128, '2')), kAck, "", 256, 0},
    {"1k_block", Block(2, QByteArray(1024, '2'), 1024), kAck, "", 128 + 1024, 0},
    {"repeat_is_acked_and_dropped", Block(1, QByteArray(128, '1')), kAck, "", 128, 0},
    {"noise_then_block", QByteArray("\r\nU-Boot> \xff") + Block(2, QByteArray(128, '2')), kAck, "", 256, 0},
    {"bad_crc_nak_after_quiet", Damaged(Block(2, QByteArray(128, '2')), 50), "", kNak, 128, 1},
    {"bad_complement", Damaged(Block(2, QByteArray(128, '2')), 2), "", kNak, 128, 1},
    {"skipped_block", Block(3, QByteArray(128, '3')), "", kNak, 128, 1},
    {"cut_short", Block(2, QByteArray(128, '2')).left(60), "", kNak, 128, 1},
    {"lone_can", QByteArray(1, xm::Can) + Block(2, QByteArray(128, '2')), kAck, "", 256, 0},
    {"eot_then_more_bytes_is_not_an_end", QByteArray("\x04zz"), "", "", 128, 0},
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// A new row needs a name that keeps to this.
INSTANTIATE_TEST_SUITE_P(Table, ReceiverAnswers, testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// The late bytes at 200 restart the 300 ms wait, so the NAK is due at 500 and not at 320. A NAK
// sent too early could be followed by the rest of the damaged block.
TEST(Receiver, PurgeWaitsForTheLineToBeQuiet) {
  TReceive r(TProtocol::Xmodem);
  r.Feed(Block(1, QByteArray(128, '1')), 10);
  r.Feed(Damaged(Block(2, QByteArray(128, '2')), 9), 20);
  EXPECT_EQ(r.Feed("still arriving", 200), "");
  EXPECT_EQ(r.At(499), "") << "300 ms since the last byte have not passed";
  EXPECT_EQ(r.At(500), kNak);
}

// The number is one byte: block 256 travels as 0 and block 600 as 88. The final repeat uses the
// same seed, hence the same data, and must be acknowledged without being appended to the file.
TEST(Receiver, BlockNumbersWrapAt255) {
  TReceive r(TProtocol::Xmodem);
  QByteArray sent;
  for (int i = 1; i <= 600; ++i) {
    const QByteArray data = RandomBytes(128, i);
    sent += data;
    ASSERT_EQ(r.Feed(Block(static_cast<quint8>(i), data), i), kAck) << i;
  }
  EXPECT_EQ(r.Feed(Block(static_cast<quint8>(600), RandomBytes(128, 600)), 601), kAck)
      << "repeat across the wrap";
  EXPECT_EQ(r.sink.current.data, sent);
}

// An EOT is answered only after 200 ms of quiet: one at 20 gets its NAK at 220, the second at 230
// its ACK at 430. Until then a lone 0x04 could be a stray byte.
TEST(Receiver, EotHandshake) {
  TReceive r(TProtocol::Xmodem);
  r.Feed(Block(1, QByteArray(100, 'e')), 10);
  EXPECT_EQ(r.Feed("\x04", 20), "");
  EXPECT_EQ(r.At(220), kNak) << "the first EOT, once quiet: NAK";
  EXPECT_EQ(r.Feed("\x04", 230), "");
  EXPECT_EQ(r.At(430), kAck);
  EXPECT_EQ(r.receiver.Status().state, TTransferState::Done);
  ASSERT_EQ(r.sink.files.size(), 1);
  EXPECT_EQ(r.sink.files[0].data, QByteArray(100, 'e') + QByteArray(28, xm::Sub))
      << "XMODEM keeps its padding";
  EXPECT_TRUE(r.receiver.Finished());
}

// The failure is known at once, but Finished turns true only after a second of quiet, at 20 +
// 1000.
TEST(Receiver, CanCanFromTheSender) {
  TReceive r(TProtocol::Xmodem);
  r.Feed(Block(1, QByteArray(128, '1')), 10);
  EXPECT_EQ(r.Feed("\x18\x18\x18\x08\x08", 20), "") << "nothing is sent back";
  EXPECT_EQ(r.receiver.Status().state, TTransferState::Failed);
  EXPECT_TRUE(r.receiver.Status().message.contains(QStringLiteral("other side cancelled")));
  EXPECT_EQ(r.sink.aborted, 1);
  EXPECT_TRUE(r.sink.files.isEmpty());
  r.At(1020);
  EXPECT_TRUE(r.receiver.Finished());
}

// Ten damaged blocks each get a NAK after their 300 ms of quiet. The eleventh exceeds the limit,
// and the CANs go out straight from Feed without waiting for quiet.
TEST(Receiver, TooManyDamagedBlocks) {
  TReceive r(TProtocol::Xmodem);
  r.Feed(Block(1, QByteArray(128, '1')), 0);
  TMs now = 0;
  for (int i = 1; i <= 10; ++i) {
    r.Feed(Damaged(Block(2, QByteArray(128, '2')), 40), now += 1000);
    ASSERT_EQ(r.At(now += 300), kNak) << i;
  }
  EXPECT_EQ(r.Feed(Damaged(Block(2, QByteArray(128, '2')), 40), now += 1000), kCan8);
  EXPECT_TRUE(
      r.receiver.Status().message.startsWith(QStringLiteral("Too many damaged blocks in a row (10)")));
  EXPECT_EQ(r.sink.aborted, 1);
}

// Silence is measured in steps of 10 s: NAKs at 10000 up to 100000, then the cancel at 110000.
TEST(Receiver, SenderGoesSilent) {
  TReceive r(TProtocol::Xmodem);
  r.Feed(Block(1, QByteArray(128, '1')), 0);
  for (int i = 1; i <= 10; ++i) {
    ASSERT_EQ(r.At(i * 10000), kNak) << i;
  }
  EXPECT_EQ(r.At(110000), kCan8);
  EXPECT_TRUE(r.receiver.Status().message.startsWith(QStringLiteral("The sender stopped sending")));
}

// The 1030 bytes travel as 1024 + 6, and the second block carries 122 bytes of padding that the
// announced size cuts off. The expected "\x06" and "C" stay separate literals because C is a hex
// digit: written together they would form one escape, \x06C.
TEST(Receiver, YmodemHeaderSizeCutsThePadding) {
  TReceive r(TProtocol::Ymodem);
  const TFileInfo info{QStringLiteral("fw.bin"), 1030, 1765800000, 0100644};
  const QByteArray data = RandomBytes(1030, 3);
  EXPECT_EQ(r.Feed(EncodeBlock(0, EncodeYmodemHeader(info), 128, true, '\0'), 10),
            "\x06"
            "C");
  EXPECT_EQ(r.sink.current.info.name, info.name);
  EXPECT_EQ(r.sink.current.info.mtime, info.mtime);
  EXPECT_EQ(r.Feed(EncodeBlock(0, EncodeYmodemHeader(info), 128, true, '\0'), 20),
            "\x06"
            "C")
      << "the header again: our ACK was lost";
  EXPECT_EQ(r.Feed(Block(1, data.left(1024), 1024), 30), kAck);
  EXPECT_EQ(r.Feed(Block(2, data.mid(1024)), 40), kAck);
  r.Feed("\x04", 50);
  EXPECT_EQ(r.At(250), kNak);
  r.Feed("\x04", 260);
  EXPECT_EQ(r.At(460),
            "\x06"
            "C")
      << "ACK, then ask for the next header";
  ASSERT_EQ(r.sink.files.size(), 1);
  EXPECT_EQ(r.sink.files[0].data, data) << "padding removed by the size";
  r.Feed("\x04", 470);
  EXPECT_EQ(r.At(670), kAck) << "the EOT again: our ACK was lost";
  // A header block of zeros has no file name and closes the batch, so it gets an ACK with no
  // further 'C'.
  EXPECT_EQ(r.Feed(EncodeBlock(0, QByteArray(128, '\0'), 128, true, '\0'), 680), kAck);
  EXPECT_EQ(r.receiver.Status().state, TTransferState::Done);
  EXPECT_EQ(r.receiver.Status().filesDone, 1);
}

// With no file open, the EOT gets neither NAK nor ACK. The 3 s start interval runs again from the
// quiet point, 210 + 3000.
TEST(Receiver, StrayEotBeforeAHeaderKeepsTheStartBytesGoing) {
  TReceive r(TProtocol::Ymodem);
  EXPECT_EQ(r.Feed("\x04", 10), "");
  EXPECT_EQ(r.At(210), "");
  EXPECT_GT(r.receiver.Deadline(), 210) << "a deadline in the past would make the caller spin";
  EXPECT_EQ(r.At(3210), "C");
}

// The first EOT still gets the usual NAK at 230. The size is compared only when the second one is
// confirmed at 440, and 1024 of 5000 bytes means failure.
TEST(Receiver, YmodemSenderEndsEarly) {
  TReceive r(TProtocol::Ymodem);
  r.Feed(EncodeBlock(0, EncodeYmodemHeader({QStringLiteral("big"), 5000, 0, 0}), 128, true, '\0'), 10);
  r.Feed(Block(1, QByteArray(1024, 'b'), 1024), 20);
  r.Feed("\x04", 30);
  r.At(230);
  r.Feed("\x04", 240);
  EXPECT_EQ(r.At(440), kCan8);
  EXPECT_EQ(
      r.receiver.Status().message.toStdString(),
      "The sender ended big after 1024 of the 5000 bytes it announced; the partial file was not kept. Send "
      "it again.");
  EXPECT_TRUE(r.sink.files.isEmpty());
  EXPECT_EQ(r.sink.aborted, 1);
}

// Two good blocks in one read produce no output at all. Since the sender streams without waiting,
// a damaged block ends the transfer instead of asking for a repeat.
TEST(Receiver, YmodemGNeverAcksDataAndGivesUpOnDamage) {
  TReceive r(TProtocol::YmodemG);
  EXPECT_EQ(
      r.Feed(EncodeBlock(0, EncodeYmodemHeader({QStringLiteral("g"), 3000, 0, 0}), 128, true, '\0'), 10),
      "\x06"
      "G");
  EXPECT_EQ(r.Feed(Block(1, QByteArray(1024, 'g'), 1024) + Block(2, QByteArray(1024, 'g'), 1024), 20), "");
  EXPECT_EQ(r.Feed(Damaged(Block(3, QByteArray(1024, 'g'), 1024), 100), 30), kCan8);
  EXPECT_TRUE(r.receiver.Status().message.contains(QStringLiteral("YMODEM-g cannot send a block again")));
  EXPECT_EQ(r.sink.aborted, 1);
}

// Block 1 fits within the 200 bytes the sink accepts; block 2 would bring the file to 256, so the
// write fails and the block is never acknowledged.
TEST(Receiver, DiskFull) {
  TReceive r(TProtocol::Xmodem);
  r.sink.failAfter = 200;
  EXPECT_EQ(r.Feed(Block(1, QByteArray(128, '1')), 10), kAck);
  EXPECT_EQ(r.Feed(Block(2, QByteArray(128, '2')), 20), kCan8);
  EXPECT_EQ(
      r.receiver.Status().message.toStdString(),
      "Writing the received file failed: No space left on device. Free some space or choose another folder, "
      "then try again; the partial file was not kept.");
  EXPECT_EQ(r.sink.aborted, 1);
}

// The quiet second counts from the last byte received, at 30, and not from the cancel at 20. That
// is why 1029 is still too early and 1030 is enough.
TEST(Receiver, CancelLeavesTheLineClean) {
  TReceive r(TProtocol::Ymodem);
  r.Feed(EncodeBlock(0, EncodeYmodemHeader({QStringLiteral("c"), 9000, 0, 0}), 128, true, '\0'), 10);
  r.receiver.Cancel(20);
  EXPECT_EQ(r.receiver.TakeOutput(), kCan8);
  EXPECT_EQ(r.receiver.Status().state, TTransferState::Cancelled);
  EXPECT_EQ(r.sink.aborted, 1);
  // The sender's block in flight is swallowed, not shown anywhere.
  EXPECT_EQ(r.Feed(Block(1, QByteArray(1024, 'x'), 1024).left(500), 30), "");
  EXPECT_EQ(r.At(1029), "");
  EXPECT_FALSE(r.receiver.Finished());
  r.At(1030);
  EXPECT_TRUE(r.receiver.Finished());
}

}  // namespace
