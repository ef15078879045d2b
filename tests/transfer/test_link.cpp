// Sender and receiver joined in memory by a simulated line, clean and with faults: every transfer ends
// byte-exact or with a clear reason on both sides, and none hangs.
#include "LinkSim.h"
#include "MemoryFiles.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Four hours in milliseconds on the simulated clock. Transfer hands it to link.Run, and the tests
// take a false return as a hang, so it must stay above the longest run of timeouts and retries
// that a fault can cause.
constexpr TMs kHang = 4LL * 3600 * 1000;  // simulated: far beyond every retry budget

// Rebuilds what an XMODEM receiver ends up with by repeating the sender's choice of blocks. With
// large set, 2948 bytes go as 1024 + 1024 and then, with 900 left, another 1024: 3072 in all, so
// 124 padding bytes are added. 1025 bytes go as 1024 + 128, giving 1152. Empty data skips the loop
// and stays empty.
QByteArray Padded(const QByteArray& data, bool large) {
  // XMODEM has no size: the receiver keeps the last block's padding.
  QByteArray out = data;
  qsizetype done = 0;
  while (done < data.size()) {
    const qsizetype rest = data.size() - done;
    // A rest of exactly 128 goes in a small block, and 129 or more takes a 1K one. This has to
    // match the sender's rule, or the expected length is wrong for the 1K cases.
    const qsizetype block = (large && rest > 128) ? 1024 : 128;
    done += block;
  }
  // The loop stops at the first block end at or past the data, so the count is 0 for whole blocks
  // and never negative.
  out.append(done - data.size(), xm::Sub);
  return out;
}

// Where two byte strings part, for a readable failure.
std::string Diff(const QByteArray& got, const QByteArray& want) {
  if (got == want) {
    return "same";
  }
  qsizetype i = 0;
  // Stops at the shorter length when one string is the start of the other, so a cut-off file shows
  // its own size as the first difference.
  while (i < got.size() && i < want.size() && got[i] == want[i]) {
    ++i;
  }
  return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) +
         ", first difference at " + std::to_string(i);
}

// Holds copies of everything the tests check, because the source, the sink, both machines and the
// link are gone once Transfer returns.
struct TRun {
  bool ended = false;
  TTransferStatus sender;
  TTransferStatus receiver;
  QList<TMemoryFile> files;
  TMs took = 0;
};

// Runs one complete transfer. Each end gets its own protocol, so a test can pair a YMODEM sender
// with a YMODEM-g receiver. It judges nothing but the open file; the caller must check ended
// before trusting the two states.
TRun Transfer(TProtocol sendAs, TProtocol receiveAs, const QList<TMemoryFile>& files,
              const std::vector<TFault>& faults = {}, TReceiverTimings rt = {}) {
  // The order of these locals matters: they are destroyed in reverse, so the link goes before the
  // machines behind its endpoints, and the machines go before the source and the sink they were
  // built on.
  TMemorySource source(files);
  TMemorySink sink;
  TXmodemSender sender(sendAs, source);
  TXmodemReceiver receiver(receiveAs, sink, rt);
  TLinkSim link(SenderEndpoint(sender), ReceiverEndpoint(receiver), 100);
  // Faults are in place before either side starts, so an offset of 0 can hit the very first byte.
  for (const TFault& f : faults) {
    link.AddFault(f);
  }
  sender.Start(0);
  receiver.Start(0);
  TRun run;
  run.ended = link.Run(kHang);
  run.sender = sender.Status();
  run.receiver = receiver.Status();
  run.files = sink.files;
  run.took = link.Now();
  // This has to be an EXPECT: the ASSERT macros return without a value, which does not compile in
  // a function that returns a TRun.
  EXPECT_FALSE(sink.open) << "a file was left open";
  return run;
}

// The seed goes into both the bytes and the modification time, so files made with different seeds
// in one batch also differ in time, and mixed-up metadata shows. The mode is octal: a regular file
// with rw-r--r--.
TMemoryFile File(const QString& name, qsizetype size, quint32 seed) {
  return {{name, size, 1700000000 + seed, 0100644}, RandomBytes(size, seed)};
}

struct TCleanCase {
  const char* name;
  TProtocol sendAs;
  TProtocol receiveAs;
  qsizetype size;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TCleanCase& c, std::ostream* os) {
  *os << c.name;
}

class CleanTransfer : public testing::TestWithParam<TCleanCase> {};

// On a clean line even one retry is a failure, since it would mean that the two sides lost step or
// timed out without cause. The receiver's protocol decides whether size and time can be checked,
// while the sender's decides how large the padding blocks are.
TEST_P(CleanTransfer, ArrivesByteExact) {
  const TCleanCase& c = GetParam();
  const TMemoryFile file = File(QStringLiteral("image.bin"), c.size, static_cast<quint32>(c.size));
  const TRun run = Transfer(c.sendAs, c.receiveAs, {file});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.sender.state, TTransferState::Done) << run.sender.message.toStdString();
  EXPECT_EQ(run.receiver.state, TTransferState::Done) << run.receiver.message.toStdString();
  // Must be an ASSERT, because the lines below index files[0].
  ASSERT_EQ(run.files.size(), 1);
  EXPECT_EQ(run.sender.retries, 0);
  EXPECT_EQ(run.receiver.retries, 0);
  if (c.receiveAs == TProtocol::Xmodem) {
    EXPECT_EQ(Diff(run.files[0].data, Padded(file.data, c.sendAs == TProtocol::Xmodem1K)), "same");
  } else {
    EXPECT_EQ(Diff(run.files[0].data, file.data), "same");
    EXPECT_EQ(run.files[0].info.name, file.info.name);
    EXPECT_EQ(run.files[0].info.size, file.info.size);
    EXPECT_EQ(run.files[0].info.mtime, file.info.mtime);
  }
}

// Sizes sit on the edges of the block choice and of the one-byte block number. 300 * 128 + 5 bytes
// make 301 blocks of 128, so the number passes 255 and goes on from 0; 260 * 1024 does the same
// with 260 large blocks. In x1k_short_tail the last 900 bytes still take a 1K block, while the 100
// left in y_tail_of_128 fit a small one.
const TCleanCase kClean[] = {
    {"x_1", TProtocol::Xmodem, TProtocol::Xmodem, 1},
    {"x_128", TProtocol::Xmodem, TProtocol::Xmodem, 128},
    {"x_129", TProtocol::Xmodem, TProtocol::Xmodem, 129},
    {"x_wraps_at_255", TProtocol::Xmodem, TProtocol::Xmodem, 300 * 128 + 5},
    {"x_empty", TProtocol::Xmodem, TProtocol::Xmodem, 0},
    {"x1k_1024", TProtocol::Xmodem1K, TProtocol::Xmodem, 1024},
    {"x1k_1025", TProtocol::Xmodem1K, TProtocol::Xmodem, 1025},
    {"x1k_short_tail", TProtocol::Xmodem1K, TProtocol::Xmodem, 2048 + 900},
    {"x1k_wraps_at_255", TProtocol::Xmodem1K, TProtocol::Xmodem, 260 * 1024},
    {"y_0", TProtocol::Ymodem, TProtocol::Ymodem, 0},
    {"y_1", TProtocol::Ymodem, TProtocol::Ymodem, 1},
    {"y_1023", TProtocol::Ymodem, TProtocol::Ymodem, 1023},
    {"y_1024", TProtocol::Ymodem, TProtocol::Ymodem, 1024},
    {"y_tail_of_128", TProtocol::Ymodem, TProtocol::Ymodem, 1024 + 100},
    {"y_wraps_at_255", TProtocol::Ymodem, TProtocol::Ymodem, 300 * 1024 + 77},
    {"yg_streams", TProtocol::Ymodem, TProtocol::YmodemG, 100 * 1024 + 3},
    {"yg_wraps_at_255", TProtocol::YmodemG, TProtocol::YmodemG, 300 * 1024},
};

// The case name becomes part of the test's name, as in Table/CleanTransfer.ArrivesByteExact/x_1.
// GoogleTest accepts only letters, digits and underscores there, and the names within a table must
// be unique.
INSTANTIATE_TEST_SUITE_P(Table, CleanTransfer, testing::ValuesIn(kClean),
                         [](const auto& info) { return std::string(info.param.name); });

// The empty file stands in the middle on purpose: it must neither end the batch nor shift the
// name, time or data of the file after it. The sender is set to plain YMODEM in both rounds, so
// the receiver's protocol is the only thing that changes.
TEST(Link, YmodemBatchKeepsNamesSizesAndTimes) {
  const QList<TMemoryFile> files = {File(QStringLiteral("u-boot.bin"), 5000, 1),
                                    File(QStringLiteral("empty"), 0, 2),
                                    File(QStringLiteral("rootfs.img"), 70000, 3)};
  for (const TProtocol receiveAs : {TProtocol::Ymodem, TProtocol::YmodemG}) {
    const TRun run = Transfer(TProtocol::Ymodem, receiveAs, files);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.sender.state, TTransferState::Done) << run.sender.message.toStdString();
    EXPECT_EQ(run.receiver.state, TTransferState::Done) << run.receiver.message.toStdString();
    EXPECT_EQ(run.sender.filesDone, 3);
    ASSERT_EQ(run.files.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(run.files[i].info.name, files[i].info.name);
      EXPECT_EQ(run.files[i].info.mtime, files[i].info.mtime);
      EXPECT_EQ(Diff(run.files[i].data, files[i].data), "same") << i;
    }
  }
}

TEST(Link, SumOnlyReceiverGetsSumBlocksOf128) {
  TReceiverTimings sumOnly;
  sumOnly.crcTries = 0;  // asks with NAK from the start
  const TMemoryFile file = File(QStringLiteral("a"), 3000, 9);
  // The 1K sender is included because it too must drop to 128-byte blocks when the receiver asks
  // for checksums. That is why both rounds expect small-block padding: 3000 bytes become 24
  // blocks, or 3072 bytes with 72 of padding.
  for (const TProtocol sendAs : {TProtocol::Xmodem, TProtocol::Xmodem1K}) {
    const TRun run = Transfer(sendAs, TProtocol::Xmodem, {file}, {}, sumOnly);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.receiver.state, TTransferState::Done);
    EXPECT_FALSE(run.sender.crc);
    EXPECT_EQ(run.sender.blockSize, 128);
    ASSERT_EQ(run.files.size(), 1);
    EXPECT_EQ(Diff(run.files[0].data, Padded(file.data, false)), "same");
  }
}

// Faults: direction 0 is sender to receiver. Offsets in blocks of 1029 bytes (YMODEM data) after the
// 133-byte header block.
struct TFaultCase {
  const char* name;
  // Used for both ends.
  TProtocol protocol;
  std::vector<TFault> faults;
  bool retried = true;  // whether the fault costs a block sent again
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FaultyLine : public testing::TestWithParam<TFaultCase> {};

// The file is 20 * 1024 + 11 bytes, which YMODEM sends as 20 large blocks and one small one. The
// offsets in kFaults are worked out from that, so changing the size moves the end-of-file and
// last-ACK cases onto other bytes.
TEST_P(FaultyLine, RecoversByteExact) {
  const TFaultCase& c = GetParam();
  const TMemoryFile file = File(QStringLiteral("fw.bin"), 20 * 1024 + 11, 5);
  const TRun run = Transfer(c.protocol, c.protocol, {file}, c.faults);
  ASSERT_TRUE(run.ended) << "hung";
  // Compares for equality, so a case marked false fails if anything was sent again; it is not
  // merely allowed to pass without a retry.
  EXPECT_EQ(run.sender.retries + run.receiver.retries > 0, c.retried);
  EXPECT_EQ(run.sender.state, TTransferState::Done) << run.sender.message.toStdString();
  EXPECT_EQ(run.receiver.state, TTransferState::Done) << run.receiver.message.toStdString();
  ASSERT_EQ(run.files.size(), 1);
  const bool x = c.protocol == TProtocol::Xmodem || c.protocol == TProtocol::Xmodem1K;
  EXPECT_EQ(Diff(run.files[0].data, x ? Padded(file.data, c.protocol == TProtocol::Xmodem1K) : file.data),
            "same");
}

// Three bytes of lead-in, 128 of data and two of CRC. A 1K block is 3 + 1024 + 2 = 1029 in the
// same way.
constexpr qint64 kY = 133;  // the header block on the line
// From the sender, kY + 1029 * 2 + 1 is the number byte of the third data block, kY + 1029 * 4 - 1
// the last CRC byte of the fourth, and kY + 1029 * 20 + 133 the EOT right after the small tail
// block. From the receiver, YMODEM writes a request, the header's ACK and a second request at 0 to
// 2; the 21 data ACKs follow at 3 to 23, which puts the EOT's ACK at 24.
const TFaultCase kFaults[] = {
    {"drop_a_data_byte", TProtocol::Ymodem, {{0, kY + 1029 * 3 + 500, TFault::Drop}}},
    {"flip_a_data_bit", TProtocol::Ymodem, {{0, kY + 1029 * 5 + 7, TFault::Flip, 3}}},
    {"flip_a_block_number", TProtocol::Ymodem, {{0, kY + 1029 * 2 + 1, TFault::Flip, 0}}},
    {"flip_the_crc", TProtocol::Ymodem, {{0, kY + 1029 * 4 - 1, TFault::Flip, 7}}},
    {"drop_the_header_ack", TProtocol::Ymodem, {{1, 1, TFault::Drop}}},
    {"drop_a_data_ack", TProtocol::Ymodem, {{1, 4, TFault::Drop}}},
    {"delay_an_ack_past_the_timeout", TProtocol::Ymodem, {{1, 5, TFault::Stall, 12000}}},
    {"delay_an_ack_a_little", TProtocol::Ymodem, {{1, 5, TFault::Stall, 3000}}, false},
    {"drop_the_first_eot", TProtocol::Ymodem, {{0, kY + 1029 * 20 + 133, TFault::Drop}}},
    {"drop_the_eot_ack", TProtocol::Ymodem, {{1, 24, TFault::Drop}}},
    {"noise_between_blocks",
     TProtocol::Ymodem,
     {{0, kY + 1029 * 3, TFault::Noise, 0, QByteArray("\x01\x7f\x04zz", 5)}}},
    {"noise_with_a_fake_header",
     TProtocol::Ymodem,
     {{0, kY + 1029 * 6, TFault::Noise, 0, QByteArray("\x02\x07\xf8garbage", 10)}}},
    {"noise_before_the_ack", TProtocol::Ymodem, {{1, 6, TFault::Noise, 0, QByteArray("+++AT\r\n")}}, false},
    {"x_drop_a_data_byte", TProtocol::Xmodem, {{0, 133 * 7 + 20, TFault::Drop}}},
    {"x_drop_an_ack", TProtocol::Xmodem, {{1, 9, TFault::Drop}}},
    {"x_flip_the_crc", TProtocol::Xmodem, {{0, 133 * 9 - 1, TFault::Flip, 1}}},
    {"x_noise_and_a_lone_can",
     TProtocol::Xmodem,
     {{0, 133 * 4, TFault::Noise, 0, QByteArray("\x18z", 2)}},
     false},
    {"x1k_delay_an_ack_past_the_timeout", TProtocol::Xmodem1K, {{1, 3, TFault::Stall, 15000}}},
};

INSTANTIATE_TEST_SUITE_P(Table, FaultyLine, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Many random mixes of faults: the result is either right or explained, and always reached.
TEST(Link, RandomFaultsNeverHangOrCorrupt) {
  const TProtocol protocols[] = {TProtocol::Xmodem, TProtocol::Xmodem1K, TProtocol::Ymodem,
                                 TProtocol::YmodemG};
  // Counts the runs the receiver finished. Without the floor checked at the end, a receiver that
  // gave up at the first fault with a message would pass every check in the loop.
  int completed = 0;
  for (quint32 seed = 1; seed <= 240; ++seed) {
    // A fresh generator for each seed makes a case depend on its seed alone, so a single one can
    // be repeated without running those before it. Adding or moving a draw changes every case.
    std::mt19937 random(seed);
    const TProtocol protocol = protocols[seed % 4];
    const TMemoryFile file = File(QStringLiteral("r.bin"), 8000 + random() % 9000, seed);
    std::vector<TFault> faults;
    const int count = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) {
      const int dir = static_cast<int>(random() % 4 == 0);
      // The forward range runs 2000 bytes past the file's size to take in block framing, padding
      // and the closing EOT. The backward range is short, as answers are single bytes. A fault
      // beyond the last byte written simply never strikes.
      const qint64 at = dir == 0 ? random() % (file.data.size() + 2000) : random() % 30;
      // Draws the values 0 to 3, so a kind with a higher value would never be picked unless the 4
      // grows with it.
      const auto kind = static_cast<TFault::Kind>(random() % 4);
      // The value is a delay of up to 24999 ms for a stall and otherwise 0 to 7, which keeps a
      // flip within one byte. Every fault gets one to six equal noise bytes, whatever its kind.
      faults.push_back({dir, at, kind,
                        kind == TFault::Stall ? static_cast<int>(random() % 25000) : int(random() % 8),
                        QByteArray(1 + random() % 6, static_cast<char>(random() % 256))});
    }
    if (qEnvironmentVariableIsSet("LINK_SEED")) {
      // To look at one case: LINK_SEED=n LINK_TRACE=1.
      if (seed != static_cast<quint32>(qEnvironmentVariableIntValue("LINK_SEED"))) {
        continue;
      }
      for (const TFault& f : faults) {
        qDebug("fault dir %d at %lld kind %d value %d noise %s", f.direction, f.atByte, f.kind, f.value,
               f.noise.toHex(' ').constData());
      }
    }
    const TRun run = Transfer(protocol, protocol, {file}, faults);
    ASSERT_TRUE(run.ended) << "hung, seed " << seed;
    // The receiver's state alone decides which checks apply. A sender can fail although the file
    // arrived, for instance when the last answers are lost, so it only has to give a reason.
    if (run.receiver.state == TTransferState::Done) {
      ASSERT_EQ(run.files.size(), 1) << seed;
      const bool x = protocol == TProtocol::Xmodem || protocol == TProtocol::Xmodem1K;
      const QByteArray want = x ? Padded(file.data, protocol == TProtocol::Xmodem1K) : file.data;
      EXPECT_EQ(Diff(run.files[0].data, want), "same") << "seed " << seed << " protocol " << int(protocol);
      ++completed;
    } else {
      EXPECT_FALSE(run.receiver.message.isEmpty()) << seed;
      EXPECT_TRUE(run.files.isEmpty()) << seed;
    }
    if (run.sender.state != TTransferState::Done) {
      EXPECT_FALSE(run.sender.message.isEmpty()) << seed;
    }
  }
  // Most single faults are repaired; streaming gives up by design.
  EXPECT_GT(completed, 150);
}

}  // namespace
