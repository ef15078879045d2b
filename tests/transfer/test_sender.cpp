// The sender by tables: what it writes for each answer, each silence and each cancel.
#include "MemoryFiles.h"
#include "XmodemBlock.h"
#include "XmodemSender.h"

#include <gtest/gtest.h>

namespace {

// Plays the receiver's side by hand: a test feeds answer bytes with a time in milliseconds and
// checks exactly which block, EOT or CANs come back. TSend joins a sender with files held in
// memory, whose size and read failures a test can change while the transfer runs. Blocks are
// decoded again and compared with the source data, so numbering, padding and content are checked
// together. As with the receiver, times must move forward, because timeouts and the closing quiet
// period are counted from earlier calls.
const QByteArray kCan8(8, xm::Can);

// One sender and its files, driven by hand.
struct TSend {
  // The sender is built on source, so source has to be declared first. Start sends nothing the
  // tests look at: a sender waits for the receiver's start byte.
  TSend(TProtocol protocol, QList<TMemoryFile> files) : source(std::move(files)), sender(protocol, source) {
    sender.Start(0);
  }
  QByteArray Answer(QByteArrayView bytes, TMs now) {
    sender.Receive(bytes, now);
    return sender.TakeOutput(now);
  }
  QByteArray At(TMs now) {
    sender.Tick(now);
    return sender.TakeOutput(now);
  }
  TMemorySource source;
  TXmodemSender sender;
};

// The size also seeds the contents, so files of different sizes get different seeds, while two
// files of the same size hold the same bytes.
TMemoryFile File(qsizetype size, const QString& name = QStringLiteral("fw.bin")) {
  return {{name, size, 1765800000, 0100644}, RandomBytes(size, static_cast<quint32>(size) + 7)};
}

// What the first block must look like after a given start byte. length covers the whole block: 3
// bytes in front, the data, then 1 byte of sum or 2 of CRC, so 128 data bytes make 132 or 133, and
// 1024 with a CRC make 1029.
struct TStartCase {
  const char* name;
  TProtocol protocol;
  char start;
  char header;
  qsizetype length;
  quint8 number;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TStartCase& c, std::ostream* os) {
  *os << c.name;
}

class SenderStart : public testing::TestWithParam<TStartCase> {};

// The sender follows whichever start byte the receiver sends.
TEST_P(SenderStart, FollowsTheReceiver) {
  const TStartCase& c = GetParam();
  TSend s(c.protocol, {File(5000)});
  // The noise contains an ACK on purpose: before a start byte has come, there is nothing an ACK
  // could confirm.
  EXPECT_EQ(s.Answer("hello\r\n\x06+", 10), QByteArray()) << "noise is not a start";
  const QByteArray block = s.Answer(QByteArray(1, c.start), 20);
  ASSERT_EQ(block.size(), c.length);
  EXPECT_EQ(block[0], c.header);
  EXPECT_EQ(static_cast<quint8>(block[1]), c.number);
  EXPECT_EQ(s.sender.Status().crc, c.start != xm::Nak);
  EXPECT_EQ(DecodeBlock(block, c.start != xm::Nak).has_value(), true);
}

// The YMODEM rows expect number 0 and 133 bytes, since the file header goes first in a small
// block. A plain Ymodem sender also accepts 'G', and a YmodemG sender also accepts 'C': the
// receiver's byte decides.
const TStartCase kStarts[] = {
    {"x_crc", TProtocol::Xmodem, xm::Crc, xm::Soh, 133, 1},
    {"x_sum", TProtocol::Xmodem, xm::Nak, xm::Soh, 132, 1},
    {"x1k_crc", TProtocol::Xmodem1K, xm::Crc, xm::Stx, 1029, 1},
    {"x1k_sum_falls_back_to_128", TProtocol::Xmodem1K, xm::Nak, xm::Soh, 132, 1},
    {"y_crc_header", TProtocol::Ymodem, xm::Crc, xm::Soh, 133, 0},
    {"y_g_header", TProtocol::Ymodem, xm::G, xm::Soh, 133, 0},
    {"yg_crc_header", TProtocol::YmodemG, xm::Crc, xm::Soh, 133, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, SenderStart, testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// 'G' asks for streaming without ACKs, which the sender offers only for YMODEM. Here it is treated
// like noise, and the sender goes on waiting.
TEST(Sender, XmodemIgnoresG) {
  TSend s(TProtocol::Xmodem, {File(100)});
  EXPECT_TRUE(s.Answer("G", 1).isEmpty());
}

TEST(Sender, AckNakTimeoutAndGivingUp) {
  TSend s(TProtocol::Xmodem, {File(128 * 3)});
  const QByteArray first = s.Answer("C", 0);
  EXPECT_EQ(s.Answer("\x15", 5000), first) << "NAK: the same block again";
  EXPECT_EQ(s.sender.Status().retries, 1);
  const QByteArray second = s.Answer("\x06", 6000);
  EXPECT_EQ(static_cast<quint8>(second[1]), 2);
  EXPECT_EQ(s.At(15999), QByteArray()) << "not yet";
  EXPECT_EQ(s.At(16000), second) << "no answer: sent again";
  // i is the number of the send. Block 2 went out at 6000 and 16000; no tick comes at 26000, so
  // the third send happens at 36000 and the tenth at 106000. Ten more seconds without an answer
  // end the transfer.
  for (int i = 3; i <= 10; ++i) {
    EXPECT_EQ(s.At(6000 + i * 10000), second);
  }
  EXPECT_EQ(s.At(116000), kCan8) << "ten sends without an answer: cancel";
  EXPECT_EQ(s.sender.Status().state, TTransferState::Failed);
  EXPECT_TRUE(s.sender.Status().message.contains(QStringLiteral("stopped answering")));
  EXPECT_FALSE(s.sender.Finished()) << "the line is left clean first";
  EXPECT_TRUE(s.At(117000).isEmpty());
  EXPECT_TRUE(s.sender.Finished());
}

// A receiver repeats its start byte until a block arrives, so a NAK crossing the first block on
// the line looks like a complaint about it. Answering it would send block 1 twice. The grace
// covers 300 ms but not 1500, and it ends with the first ACK.
TEST(Sender, RepeatedStartBytesRightAfterTheFirstBlockAreNotNaks) {
  TSend s(TProtocol::Xmodem, {File(1000)});
  const QByteArray first = s.Answer("\x15", 0);
  EXPECT_TRUE(s.Answer("\x15", 300).isEmpty()) << "the receiver's own repeat, sent before our block arrived";
  EXPECT_EQ(s.Answer("\x15", 1500), first) << "later: a real NAK";
  const QByteArray second = s.Answer("\x06", 1600);
  EXPECT_EQ(s.Answer("\x15", 1601), second) << "after the first block every NAK counts";
}

// Only one block is outstanding, so a second ACK in the same read cannot belong to the block that
// the first one releases. Counting it would move past block 2 before the receiver had answered it.
TEST(Sender, SecondAckInOneReadIsStale) {
  TSend s(TProtocol::Xmodem, {File(128 * 4)});
  s.Answer("C", 0);
  const QByteArray two = s.Answer("\x06\x06", 10);
  EXPECT_EQ(two.size(), 133);
  EXPECT_EQ(static_cast<quint8>(two[1]), 2) << "one block forward, not two";
}

// A cancel takes two CANs in a row. The ACK after the lone one both clears it and moves on to
// block 2, so the later pair counts from the start.
TEST(Sender, CanCanFromTheReceiver) {
  TSend s(TProtocol::Xmodem1K, {File(4000)});
  s.Answer("C", 0);
  EXPECT_TRUE(s.Answer("\x18", 10).isEmpty()) << "one CAN may be noise";
  EXPECT_EQ(s.sender.Status().state, TTransferState::Running);
  EXPECT_EQ(static_cast<quint8>(s.Answer("\x06", 20)[1]), 2) << "a lone CAN is forgotten";
  EXPECT_TRUE(s.Answer("\x18\x18\x08\x08", 30).isEmpty()) << "no CANs back to a cancel";
  EXPECT_EQ(s.sender.Status().state, TTransferState::Failed);
  EXPECT_TRUE(s.sender.Status().message.contains(QStringLiteral("other side cancelled")));
  s.At(1030);
  EXPECT_TRUE(s.sender.Finished());
}

// The file needs 301 blocks, the last with 1 data byte and 127 of padding. Block 256 carries the
// number 0 and block 301 the number 45.
TEST(Sender, EotHandshakeAndBlockNumbersWrapAt255) {
  const TMemoryFile file = File(128 * 300 + 1);
  TSend s(TProtocol::Xmodem, {file});
  QByteArray got;
  QByteArray block = s.Answer("C", 0);
  TMs now = 0;
  for (int i = 1; i <= 301; ++i) {
    ASSERT_EQ(block.size(), 133) << i;
    ASSERT_EQ(static_cast<quint8>(block[1]), i % 256) << "block " << i;
    got += *DecodeBlock(block, true);
    block = s.Answer("\x06", now += 10);
  }
  EXPECT_EQ(got.left(file.data.size()), file.data);
  EXPECT_EQ(got.mid(file.data.size()), QByteArray(127, xm::Sub));
  EXPECT_EQ(block, QByteArray(1, xm::Eot));
  EXPECT_EQ(s.Answer("\x15", now += 10), QByteArray(1, xm::Eot)) << "NAK to the first EOT: EOT again";
  EXPECT_TRUE(s.Answer("\x06", now += 10).isEmpty());
  EXPECT_EQ(s.sender.Status().state, TTransferState::Done);
  // The NAK to the first EOT is part of the normal ending and does not count as a retry. fileBytes
  // likewise counts the file's own bytes without the padding.
  EXPECT_EQ(s.sender.Status().retries, 0);
  EXPECT_EQ(s.sender.Status().fileBytes, file.data.size());
  EXPECT_TRUE(s.sender.Finished());
}

// Waiting for a start byte has its own limit of 60 s, much longer than the 10 s allowed for the
// answer to a block.
TEST(Sender, NoReceiver) {
  TSend s(TProtocol::Ymodem, {File(10)});
  EXPECT_TRUE(s.At(59999).isEmpty());
  EXPECT_EQ(s.At(60000), kCan8);
  EXPECT_TRUE(s.sender.Status().message.contains(QStringLiteral("No receiver")));
}

// Walks through a whole batch: header, ACK, start byte, data, EOT twice, then the next header on
// the next 'C'. The ACK of a header alone releases no data, because the receiver asks for it with
// a separate start byte.
TEST(Sender, YmodemBatch) {
  const QList<TMemoryFile> files = {File(1500, QStringLiteral("a.bin")), File(0, QStringLiteral("empty"))};
  TSend s(TProtocol::Ymodem, files);
  QByteArray header = s.Answer("C", 0);
  EXPECT_EQ(DecodeYmodemHeader(*DecodeBlock(header, true))->name, QStringLiteral("a.bin"));
  EXPECT_TRUE(s.Answer("\x06", 10).isEmpty()) << "ACK: now the receiver's start byte";
  QByteArray block = s.Answer("C", 20);
  ASSERT_EQ(block.size(), 1029);
  EXPECT_EQ(static_cast<quint8>(block[1]), 1);
  block = s.Answer("\x06", 30);
  ASSERT_EQ(block.size(), 1029) << "476 bytes left: a 1K block";
  EXPECT_EQ(DecodeBlock(block, true)->left(476), files[0].data.mid(1024));
  EXPECT_EQ(s.Answer("\x06", 40), QByteArray(1, xm::Eot));
  EXPECT_EQ(s.Answer("\x15", 50), QByteArray(1, xm::Eot));
  EXPECT_TRUE(s.Answer("\x06", 60).isEmpty());
  header = s.Answer("C", 70);
  const std::optional<TFileInfo> second = DecodeYmodemHeader(*DecodeBlock(header, true));
  EXPECT_EQ(second->name, QStringLiteral("empty"));
  EXPECT_EQ(second->size, 0);
  EXPECT_TRUE(s.Answer("\x06", 80).isEmpty());
  EXPECT_EQ(s.Answer("C", 90), QByteArray(1, xm::Eot)) << "an empty file is just EOT";
  EXPECT_EQ(s.Answer("\x15", 100), QByteArray(1, xm::Eot));
  s.Answer("\x06", 110);
  // With no file left, the next 'C' brings a header of zeros. The transfer is Done only once that
  // has been acknowledged as well.
  const QByteArray closing = s.Answer("C", 120);
  EXPECT_EQ(closing, EncodeBlock(0, QByteArray(128, '\0'), 128, true, '\0')) << "the closing empty header";
  s.Answer("\x06", 130);
  EXPECT_EQ(s.sender.Status().state, TTransferState::Done);
  EXPECT_EQ(s.sender.Status().filesDone, 2);
}

// While a header waits for its ACK, another 'C' means the receiver is still asking for it. Only
// after an ACK does the same byte start the data.
TEST(Sender, YmodemHeaderAckLost) {
  TSend s(TProtocol::Ymodem, {File(10)});
  const QByteArray header = s.Answer("C", 0);
  EXPECT_EQ(s.Answer("C", 2000), header) << "a 'C' but no ACK: the header again";
  EXPECT_TRUE(s.Answer("\x06", 2010).isEmpty());
  EXPECT_EQ(s.Answer("C", 2020).size(), 133);
}

TEST(Sender, YmodemGStreamsWithoutAnswers) {
  const TMemoryFile file = File(50 * 1024 + 5);
  TSend s(TProtocol::Ymodem, {file});
  s.Answer("G", 0);
  EXPECT_TRUE(s.Answer("\x06", 10).isEmpty());
  QByteArray stream = s.Answer("G", 20);
  EXPECT_TRUE(s.sender.HasOutput());
  // The stream comes out in portions, and one TakeOutput need not empty it. The caller has to keep
  // taking until HasOutput is false, or the rest and the EOT would be missing.
  while (s.sender.HasOutput()) {
    stream += s.sender.TakeOutput(30);
  }
  EXPECT_TRUE(stream.endsWith(xm::Eot));
  QByteArray got;
  // The last byte is the EOT, so the loop stops one short of the end. A length of 0 would never
  // advance at, which is why it is asserted first.
  for (qsizetype at = 0; at + 1 < stream.size();) {
    const int length = BlockLength(stream[at], true);
    ASSERT_GT(length, 0);
    got += *DecodeBlock(stream.mid(at, length), true);
    at += length;
  }
  EXPECT_EQ(got.left(file.data.size()), file.data);
  EXPECT_TRUE(s.Answer("\x06", 40).isEmpty());
  EXPECT_EQ(s.Answer("G", 50).size(), 133) << "closing header";
}

// The repeated CANs at 600 also restart the quiet second, so the sender finishes at 1600 and not
// at 1100.
TEST(Sender, CancelSendsCanCanAndWaitsForQuiet) {
  TSend s(TProtocol::Xmodem1K, {File(9000)});
  s.Answer("C", 0);
  s.sender.Cancel(100);
  EXPECT_EQ(s.sender.TakeOutput(100), kCan8);
  EXPECT_EQ(s.sender.Status().state, TTransferState::Cancelled);
  // A receiver that swallowed the CANs inside a block asks again: it hears them once more.
  EXPECT_EQ(s.Answer("\x15", 600), kCan8);
  EXPECT_TRUE(s.At(1599).isEmpty());
  EXPECT_FALSE(s.sender.Finished());
  s.At(1600);
  EXPECT_TRUE(s.sender.Finished());
}

// The header still announces 5000 bytes. Blocks 1 and 2 take the first 2048; the third finds only
// 100 more, giving the 2148 in the message. Padding that block would pass a cut file off as
// complete, so the sender cancels.
TEST(Sender, FileShrinksWhileSent) {
  TSend s(TProtocol::Ymodem, {File(5000)});
  s.source.shrinkTo = 2048 + 100;
  s.Answer("C", 0);
  s.Answer("\x06", 1);
  s.Answer("C", 2);
  s.Answer("\x06", 3);
  EXPECT_EQ(s.Answer("\x06", 4), kCan8);
  EXPECT_EQ(s.sender.Status().state, TTransferState::Failed);
  EXPECT_EQ(
      s.sender.Status().message.toStdString(),
      "fw.bin became shorter while it was being sent (it ended after 2148 of 5000 bytes). Send it again once "
      "nothing else is writing it.");
}

// Block 1 reads bytes 0 to 127 and goes out normally. The failure at offset 128 appears only when
// the ACK asks for block 2, and the receiver then gets CANs instead of data.
TEST(Sender, ReadError) {
  TSend s(TProtocol::Xmodem, {File(500)});
  s.source.failAt = 128;
  s.Answer("C", 0);
  EXPECT_EQ(s.Answer("\x06", 1), kCan8);
  EXPECT_TRUE(
      s.sender.Status().message.startsWith(QStringLiteral("Reading the file failed: Input/output error")));
}

}  // namespace
