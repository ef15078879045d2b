// A faulty line between Tavrel and lrzsz on a pty pair: a byte dropped, a bit flipped, noise between
// blocks, an answer lost or held back. Every transfer either completes byte-exact or ends with a clear
// reason on Tavrel's side, and none hangs.
#include "MemoryFiles.h"
#include "Pty.h"
#include "TransferDriver.h"
#include "TransferFiles.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Longer than the 120 s given to the lrzsz process, so a stuck child meets its own deadline first
// and the test can still report how it ended.
constexpr int kLimitMs = 150000;

// The kind comes first and the last two fields have defaults, so a table entry for a drop needs
// only a kind and an offset.
struct TLineFault {
  enum Kind { Drop, Flip, Noise, Stall } kind;
  qint64 atByte;  // of what that side writes, from 0
  int value = 0;  // Flip: the bit; Stall: ms
  QByteArray noise = {};
};

// Applies faults to what one end writes.
void Inject(TFdEnd& end, std::vector<TLineFault> faults) {
  // Shared and on the heap because the count must carry on from one call of the filter to the
  // next: the bytes arrive in pieces of any size, while offsets run over the whole transfer.
  auto count = std::make_shared<qint64>(0);
  // The faults are copied, but the end is held by reference, so it must stay where it is for as
  // long as the filter can run.
  end.filter = [&end, faults, count](const QByteArray& bytes) {
    QByteArray out;
    for (const char byte : bytes) {
      // Counts bytes coming in, not going out. A dropped byte still uses up its offset and noise
      // uses none, so one fault does not move those after it.
      const qint64 index = (*count)++;
      bool keep = true;
      char b = byte;
      for (const TLineFault& f : faults) {
        if (f.atByte != index) {
          continue;
        }
        switch (f.kind) {
          case TLineFault::Drop:
            keep = false;
            break;
          case TLineFault::Flip:
            // The bit must be 0 to 7. With value 2, 0x41 becomes 0x45. Flips that share an offset
            // add up, since each works on the result of the last.
            b = static_cast<char>(b ^ (1 << f.value));
            break;
          case TLineFault::Noise:
            // The byte itself is appended after the loop, so noise at the first byte of a block
            // lands between that block and the one before.
            out += f.noise;
            break;
          case TLineFault::Stall:
            // The byte stays in the output; a stall delays and loses nothing.
            end.Stall(f.value);
            break;
        }
      }
      if (keep) {
        out += b;
      }
    }
    return out;
  };
}

struct TFaultCase {
  const char* name;
  TProtocol protocol;
  bool tavrelSends;
  // Together with tavrelSends this picks what gets hit: if the two are equal it is file data,
  // otherwise it is the answers coming back.
  bool onTavrelsSide;  // the faults hit what Tavrel writes (else what lrzsz writes)
  std::vector<TLineFault> faults;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TFaultCase& c, std::ostream* os) {
  *os << c.name;
}

class LrzszFaultyLine : public testing::TestWithParam<TFaultCase> {};

// A missing lrzsz fails the test rather than skipping it, so a machine without it cannot pass
// unnoticed.
TEST_P(LrzszFaultyLine, CompletesOrExplainsNeverHangs) {
  ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("rb")).isEmpty()) << "install lrzsz";
  const TFaultCase& c = GetParam();
  TPty pty;
  // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
  const int slaveFd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  TFdEnd master(pty.Master());
  TFdEnd slave(slaveFd);
  // Installed before either side starts, so that offset 0 is the first byte that side writes.
  Inject(c.onTavrelsSide ? master : slave, c.faults);
  QTemporaryDir from;
  QTemporaryDir to;
  const QByteArray data = RandomBytes(40 * 1024, 77);
  const QString path = from.filePath(QStringLiteral("f.bin"));
  {
    // The inner scope closes the file, which flushes it, before lrzsz is started to read it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  TLrzszOnFd peer(slave);
  TFileSendSource source({path});
  // XMODEM carries no file name, so the sink is given one.
  TFolderReceiveSink sink(to.path(), QStringLiteral("f.bin"));
  // Only one machine and its driver are made for each case. The drivers are declared last so that
  // they are destroyed before the machines they refer to.
  std::unique_ptr<TXmodemSender> sender;
  std::unique_ptr<TXmodemReceiver> receiver;
  std::unique_ptr<TMachineDriver<TXmodemSender>> sendDriver;
  std::unique_ptr<TMachineDriver<TXmodemReceiver>> receiveDriver;
  if (c.tavrelSends) {
    sender = std::make_unique<TXmodemSender>(c.protocol, source);
    sendDriver = std::make_unique<TMachineDriver<TXmodemSender>>(*sender, master);
    // In both directions lrzsz is started before Tavrel's side begins to drive its end.
    ASSERT_TRUE(
        peer.process.Start(LrzszReceiveCommand(c.protocol, false, QStringLiteral("f.bin")), to.path(), 120s));
    sendDriver->Start();
  } else {
    receiver = std::make_unique<TXmodemReceiver>(c.protocol, sink);
    receiveDriver = std::make_unique<TMachineDriver<TXmodemReceiver>>(*receiver, master);
    ASSERT_TRUE(peer.process.Start(LrzszSendCommand(c.protocol, false, {path}), from.path(), 120s));
    receiveDriver->Start();
  }
  // The return type is spelled out because a deduced one would drop the reference and copy the
  // status on each call.
  const auto ours = [&]() -> const TTransferStatus& {
    return sender ? sender->Status() : receiver->Status();
  };
  const auto oursFinished = [&] { return sender ? sender->Finished() : receiver->Finished(); };
  // Waits for both sides: peer.ok is read below, and when Tavrel sends, the file is complete only
  // once lrzsz has finished writing it.
  ASSERT_TRUE(RunUntil([&] { return oursFinished() && peer.finished; }, kLimitMs)) << "hung";
  if (ours().state == TTransferState::Done) {
    const bool x = c.protocol == TProtocol::Xmodem || c.protocol == TProtocol::Xmodem1K;
    QFile got(QDir(to.path()).filePath(QStringLiteral("f.bin")));
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const QByteArray bytes = got.readAll();
    // 40 KB is whole blocks: XMODEM adds no padding here.
    EXPECT_TRUE(bytes == data) << "sizes " << bytes.size() << " / " << data.size() << (x ? " (XMODEM)" : "");
    EXPECT_TRUE(peer.ok) << peer.message.toStdString();
  } else {
    EXPECT_FALSE(ours().message.isEmpty());
    // On failure the folder should hold lrzsz's own partial file if Tavrel was sending, and
    // nothing if it was receiving. Hidden files are counted too, so a leftover temporary one
    // shows.
    EXPECT_EQ(QDir(to.path()).entryList(QDir::Files | QDir::Hidden).size(), sender ? 1 : 0)
        << "nothing half-written under our names";
  }
  // Every case here is one the protocols repair.
  EXPECT_EQ(ours().state, TTransferState::Done) << ours().message.toStdString();
  ::close(slaveFd);
}

constexpr qint64 kHeader = 133;
// Offsets count what the chosen side writes. kHeader + 1029 * 9 + 1028 is the last CRC byte of the
// tenth data block, and kHeader + 1029 * 2 puts noise just ahead of the third. In XMODEM there is
// no header block, so 133 * 30 + 3 is the first data byte of block 31. The small offsets fall
// among the one-byte answers.
const TFaultCase kCases[] = {
    {"tavrel_y_drops_a_data_byte",
     TProtocol::Ymodem,
     true,
     true,
     {{TLineFault::Drop, kHeader + 1029 * 3 + 99}}},
    {"tavrel_y_flips_a_bit", TProtocol::Ymodem, true, true, {{TLineFault::Flip, kHeader + 1029 * 7 + 5, 2}}},
    {"tavrel_y_noise_between_blocks",
     TProtocol::Ymodem,
     true,
     true,
     {{TLineFault::Noise, kHeader + 1029 * 2, 0, QByteArray("\r\nnoise\x7f")}}},
    {"rb_loses_an_ack", TProtocol::Ymodem, true, false, {{TLineFault::Drop, 5}}},
    {"rb_ack_held_3s", TProtocol::Ymodem, true, false, {{TLineFault::Stall, 6, 3000}}},
    {"tavrel_x_flips_a_bit", TProtocol::Xmodem, true, true, {{TLineFault::Flip, 133 * 20 + 60, 6}}},
    {"rx_loses_an_ack", TProtocol::Xmodem1K, true, false, {{TLineFault::Drop, 9}}},
    {"sb_drops_a_data_byte", TProtocol::Ymodem, false, false, {{TLineFault::Drop, kHeader + 1029 * 4 + 500}}},
    {"sb_flips_a_bit", TProtocol::Ymodem, false, false, {{TLineFault::Flip, kHeader + 1029 * 9 + 1028, 0}}},
    {"tavrel_loses_an_ack_to_sb", TProtocol::Ymodem, false, true, {{TLineFault::Drop, 6}}},
    {"tavrel_ack_to_sb_held_3s", TProtocol::Ymodem, false, true, {{TLineFault::Stall, 8, 3000}}},
    {"tavrel_noise_to_sx",
     TProtocol::Xmodem,
     false,
     true,
     {{TLineFault::Noise, 10, 0, QByteArray("zz\r\n")}}},
    {"sx_drops_a_data_byte", TProtocol::Xmodem, false, false, {{TLineFault::Drop, 133 * 30 + 3}}},
};

INSTANTIATE_TEST_SUITE_P(Table, LrzszFaultyLine, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
