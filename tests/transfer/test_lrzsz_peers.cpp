// Against the real lrzsz over a pseudo-terminal pair: Tavrel's X/YMODEM on the master side, lrzsz (through
// the relay, on pipes) on the slave side, and ZMODEM with lrzsz on both. 1 MB of random bytes must arrive
// byte-exact, with names, sizes and times where the protocol carries them. Every run has a time limit.
#include "MemoryFiles.h"
#include "Pty.h"
#include "TransferDriver.h"
#include "TransferFiles.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

// It lies above the 100 s each child gets in the tests below, so a stuck lrzsz is stopped by its
// own deadline first and the test can report its message.
constexpr int kLimitMs = 120000;  // every run, beyond which it counts as hung
// Whole seconds, long past: a receiver that left its files with their time of arrival would fail
// the comparison in ExpectBatchIn.
constexpr qint64 kMtime = 1700000000;

struct TPlannedFile {
  QString name;
  QByteArray data;
};

// The sizes matter. 1 << 20 is 1048576 bytes, exactly 8192 blocks of 128 or 1024 of 1024, so
// XMODEM, which carries no file size, can deliver the first file without padding at its end; that
// is why the XMODEM tests take only this one. 1000 bytes (7 blocks of 128 and 104 over) and 1 byte
// do need padding, so they arrive exact only if the size sent with them is used.
QList<TPlannedFile> Batch() {
  return {{QStringLiteral("firmware.bin"), RandomBytes(1 << 20, 1)},
          {QStringLiteral("dtb with space.dtb"), RandomBytes(1000, 2)},
          {QStringLiteral("one"), RandomBytes(1, 3)}};
}

// The file is closed before its time is set, because a late flush of buffered data would move the
// time again. The second open uses ReadWrite, which keeps the content. The path is returned even
// when an expectation failed.
QString Write(const QString& folder, const TPlannedFile& file) {
  const QString path = QDir(folder).filePath(file.name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(file.data);
  f.close();
  EXPECT_TRUE(f.open(QIODevice::ReadWrite));
  f.setFileTime(QDateTime::fromSecsSinceEpoch(kMtime), QFileDevice::FileModificationTime);
  return path;
}

// A file that can't be opened gives a marker instead of an empty array, so it is not mistaken for
// one that arrived empty.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A pty pair with an end on each side; lrzsz lives on the slave side.
struct TRig {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test program.
  TRig() : slaveFd(::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY)) {
    master = std::make_unique<TFdEnd>(pty.Master());
    slave = std::make_unique<TFdEnd>(slaveFd);
  }
  // The end goes before its descriptor is closed, since its notifiers still watch it. The master
  // end needs no such step: members are destroyed in reverse order, so it goes before pty.
  ~TRig() {
    slave.reset();
    ::close(slaveFd);
  }
  // Must stay declared before slaveFd, whose initializer asks pty for the slave's path.
  TPty pty;
  int slaveFd;
  std::unique_ptr<TFdEnd> master;
  std::unique_ptr<TFdEnd> slave;
  QTemporaryDir from;
  QTemporaryDir to;
};

bool HaveLrzsz() {
  return !QStandardPaths::findExecutable(QStringLiteral("sz")).isEmpty();
}

// A macro, because ASSERT_TRUE returns from the function it stands in: here that ends the test
// itself. A missing lrzsz is thus a failure, not a skip.
#define REQUIRE_LRZSZ() \
  ASSERT_TRUE(HaveLrzsz()) << "lrzsz is not installed: apt-get install lrzsz (scripts/test installs it)"

struct TXCase {
  const char* name;
  TProtocol protocol;
  bool crc;  // rx asks with 'C' (-c) or NAK
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TXCase& c, std::ostream* os) {
  *os << c.name;
}

class OursToRx : public testing::TestWithParam<TXCase> {};

TEST_P(OursToRx, MegabyteArrivesByteExact) {
  REQUIRE_LRZSZ();
  const TXCase& c = GetParam();
  TRig rig;
  const TPlannedFile file = Batch()[0];
  TFileSendSource source({Write(rig.from.path(), file)});
  TXmodemSender sender(c.protocol, source);
  TMachineDriver driver(sender, *rig.master);
  TLrzszOnFd peer(*rig.slave);
  TLrzszCommand command = LrzszReceiveCommand(c.protocol, false, QStringLiteral("got.bin"));
  if (!c.crc) {
    // Without -c, rx asks with NAK, and the sender has to fall back to the one-byte checksum.
    command.args.removeAll(QStringLiteral("-c"));
  }
  ASSERT_TRUE(peer.process.Start(command, rig.to.path(), 100s));
  driver.Start();
  // Both ends are awaited: our sender can be done while rx has yet to exit, and peer.ok means
  // nothing before its Finished signal.
  ASSERT_TRUE(RunUntil([&] { return sender.Finished() && peer.finished; }, kLimitMs)) << "hung";
  EXPECT_EQ(sender.Status().state, TTransferState::Done) << sender.Status().message.toStdString();
  EXPECT_TRUE(peer.ok) << peer.message.toStdString() << peer.process.Messages().toStdString();
  // The sender was never told which check to use, so this shows that it followed what rx asked
  // for.
  EXPECT_EQ(sender.Status().crc, c.crc);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print a megabyte of bytes on a mismatch.
  EXPECT_TRUE(Read(QDir(rig.to.path()).filePath(QStringLiteral("got.bin"))) == file.data);
}

const TXCase kToRx[] = {{"xmodem_crc", TProtocol::Xmodem, true},
                        {"xmodem_sum", TProtocol::Xmodem, false},
                        {"xmodem_1k", TProtocol::Xmodem1K, true}};
INSTANTIATE_TEST_SUITE_P(Table, OursToRx, testing::ValuesIn(kToRx),
                         [](const auto& info) { return std::string(info.param.name); });

class SxToOurs : public testing::TestWithParam<TXCase> {};

TEST_P(SxToOurs, MegabyteArrivesByteExact) {
  REQUIRE_LRZSZ();
  const TXCase& c = GetParam();
  TRig rig;
  const TPlannedFile file = Batch()[0];
  const QString path = Write(rig.from.path(), file);
  TFolderReceiveSink sink(rig.to.path(), QStringLiteral("got.bin"));
  // Plain Xmodem for both cases: the sender picks the block size, and the receiver has to take
  // 1024-byte blocks without being set up for them.
  TXmodemReceiver receiver(TProtocol::Xmodem, sink);
  TMachineDriver driver(receiver, *rig.master);
  TLrzszOnFd peer(*rig.slave);
  ASSERT_TRUE(peer.process.Start(LrzszSendCommand(c.protocol, false, {path}), rig.from.path(), 100s));
  driver.Start();
  ASSERT_TRUE(RunUntil([&] { return receiver.Finished() && peer.finished; }, kLimitMs)) << "hung";
  EXPECT_EQ(receiver.Status().state, TTransferState::Done) << receiver.Status().message.toStdString();
  EXPECT_TRUE(peer.ok) << peer.message.toStdString();
  ASSERT_EQ(sink.Saved().size(), 1);
  EXPECT_TRUE(Read(sink.Saved()[0]) == file.data);
  // The file is a whole number of 1K blocks, so there is no short tail that could go out in
  // smaller ones.
  EXPECT_EQ(receiver.Status().blockSize, c.protocol == TProtocol::Xmodem1K ? 1024 : 128);
}

const TXCase kFromSx[] = {{"sx", TProtocol::Xmodem, true}, {"sx_k", TProtocol::Xmodem1K, true}};
INSTANTIATE_TEST_SUITE_P(Table, SxToOurs, testing::ValuesIn(kFromSx),
                         [](const auto& info) { return std::string(info.param.name); });

void ExpectBatchIn(const QString& folder, const QList<TPlannedFile>& files) {
  for (const TPlannedFile& file : files) {
    const QString path = QDir(folder).filePath(file.name);
    EXPECT_TRUE(Read(path) == file.data) << file.name.toStdString();
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), kMtime) << file.name.toStdString();
  }
  // With each planned file found above, an equal count means nothing else is there; hidden files
  // are counted too, so a leftover dot file also fails.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), files.size()) << "no leftovers";
}

TEST(Ymodem, OursToRbBatchOfThree) {
  REQUIRE_LRZSZ();
  TRig rig;
  const QList<TPlannedFile> files = Batch();
  QStringList paths;
  for (const TPlannedFile& f : files) {
    paths << Write(rig.from.path(), f);
  }
  TFileSendSource source(paths);
  TXmodemSender sender(TProtocol::Ymodem, source);
  TMachineDriver driver(sender, *rig.master);
  TLrzszOnFd peer(*rig.slave);
  // No file name is passed, as YMODEM sends the names itself.
  ASSERT_TRUE(peer.process.Start(LrzszReceiveCommand(TProtocol::Ymodem, false, {}), rig.to.path(), 100s));
  driver.Start();
  ASSERT_TRUE(RunUntil([&] { return sender.Finished() && peer.finished; }, kLimitMs)) << "hung";
  EXPECT_EQ(sender.Status().state, TTransferState::Done) << sender.Status().message.toStdString();
  EXPECT_TRUE(peer.ok) << peer.message.toStdString();
  EXPECT_EQ(sender.Status().filesDone, 3);
  ExpectBatchIn(rig.to.path(), files);
}

class SbToOurs : public testing::TestWithParam<TProtocol> {};

TEST_P(SbToOurs, BatchOfThree) {
  REQUIRE_LRZSZ();
  TRig rig;
  const QList<TPlannedFile> files = Batch();
  QStringList paths;
  for (const TPlannedFile& f : files) {
    paths << Write(rig.from.path(), f);
  }
  TFolderReceiveSink sink(rig.to.path());
  TXmodemReceiver receiver(GetParam(), sink);
  TMachineDriver driver(receiver, *rig.master);
  TLrzszOnFd peer(*rig.slave);
  // sb is started the same way for both parameters. Only our receiver differs, and its request
  // decides whether the blocks are streamed.
  ASSERT_TRUE(peer.process.Start(LrzszSendCommand(TProtocol::Ymodem, false, paths), rig.from.path(), 100s));
  driver.Start();
  ASSERT_TRUE(RunUntil([&] { return receiver.Finished() && peer.finished; }, kLimitMs)) << "hung";
  EXPECT_EQ(receiver.Status().state, TTransferState::Done) << receiver.Status().message.toStdString();
  EXPECT_TRUE(peer.ok) << peer.message.toStdString();
  EXPECT_EQ(receiver.Status().filesDone, 3);
  EXPECT_EQ(receiver.Status().streaming, GetParam() == TProtocol::YmodemG);
  ExpectBatchIn(rig.to.path(), files);
}

INSTANTIATE_TEST_SUITE_P(Table, SbToOurs, testing::Values(TProtocol::Ymodem, TProtocol::YmodemG),
                         [](const auto& info) {
                           return info.param == TProtocol::Ymodem ? "ymodem" : "ymodem_g";
                         });

TEST(Zmodem, SzToRzThroughTheRelayOnBothSides) {
  REQUIRE_LRZSZ();
  TRig rig;
  const QList<TPlannedFile> files = Batch();
  QStringList paths;
  for (const TPlannedFile& f : files) {
    paths << Write(rig.from.path(), f);
  }
  TLrzszOnFd sender(*rig.master);
  TLrzszOnFd receiver(*rig.slave);
  // The true selects ZMODEM whatever protocol is given. No state machine of ours runs here; both
  // ends only relay bytes.
  ASSERT_TRUE(receiver.process.Start(LrzszReceiveCommand(TProtocol::Ymodem, true, {}), rig.to.path(), 100s));
  ASSERT_TRUE(sender.process.Start(LrzszSendCommand(TProtocol::Ymodem, true, paths), rig.from.path(), 100s));
  ASSERT_TRUE(RunUntil([&] { return sender.finished && receiver.finished; }, kLimitMs)) << "hung";
  EXPECT_TRUE(sender.ok) << sender.message.toStdString();
  EXPECT_TRUE(receiver.ok) << receiver.message.toStdString();
  ExpectBatchIn(rig.to.path(), files);
}

// How a child run ended, as its Finished signal told.
struct TEnding {
  // Create it before Start, which may emit Finished before it returns. The connection keeps a
  // pointer to this object, so it must stay in place while the process can still signal.
  explicit TEnding(TLrzszProcess& process) {
    QObject::connect(&process, &TLrzszProcess::Finished, [this](bool o, const QString& m) {
      finished = true;
      ok = o;
      message = m;
    });
  }
  bool finished = false;
  // Starts as true so that EXPECT_FALSE(ending.ok) passes only when a signal has reported failure.
  bool ok = true;
  QString message;
};

TEST(Lrzsz, MissingProgramNamesThePackage) {
  TLrzszProcess process;
  const TEnding ending(process);
  // No event loop runs in this test, so the message must already be there when Start returns.
  EXPECT_FALSE(process.Start({QStringLiteral("tavrel-no-such-rz"), {}}, QDir::tempPath(), 5s));
  EXPECT_EQ(
      ending.message.toStdString(),
      "tavrel-no-such-rz was not found: it comes with lrzsz. Install the Debian package lrzsz (sudo apt-get "
      "install lrzsz), or use the built-in XMODEM or YMODEM.");
}

TEST(Lrzsz, DeadlineKillsTheChildByItsId) {
  REQUIRE_LRZSZ();
  QTemporaryDir dir;
  TLrzszProcess process;
  const TEnding ending(process);
  // rx with nobody sending would wait about a minute.
  ASSERT_TRUE(
      process.Start(LrzszReceiveCommand(TProtocol::Xmodem, false, QStringLiteral("x")), dir.path(), 1s));
  ASSERT_TRUE(RunUntil([&] { return process.Pid() > 0; }, 5000));
  // Kept now, because the process object no longer gives the id once the child has ended.
  const qint64 pid = process.Pid();
  ASSERT_TRUE(RunUntil([&] { return ending.finished; }, 10000));
  EXPECT_FALSE(ending.ok);
  EXPECT_TRUE(ending.message.startsWith(QStringLiteral("rx did not finish within 1 s and was stopped")))
      << ending.message.toStdString();
  // Signal 0 delivers nothing and only asks whether the id exists. A child that ended but was not
  // reaped would still count, so this checks the reaping too.
  EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the child is gone";
}

TEST(Lrzsz, FailureCarriesLrzszsLastWord) {
  REQUIRE_LRZSZ();
  QTemporaryDir dir;
  TLrzszProcess process;
  const TEnding ending(process);
  // Start succeeds because sz itself exists; the absent file shows only later, as a failed exit.
  ASSERT_TRUE(process.Start(
      LrzszSendCommand(TProtocol::Ymodem, true, {dir.filePath(QStringLiteral("absent"))}), dir.path(), 20s));
  ASSERT_TRUE(RunUntil([&] { return ending.finished; }, 30000));
  EXPECT_FALSE(ending.ok);
  // Only the start and the end of the message are fixed, leaving the status number and lrzsz's own
  // words open.
  EXPECT_TRUE(ending.message.startsWith(QStringLiteral("sz failed (exit status ")))
      << ending.message.toStdString();
  EXPECT_TRUE(ending.message.endsWith(QStringLiteral("Check the other side, then try again.")))
      << ending.message.toStdString();
}

TEST(Lrzsz, CancelStopsTheChild) {
  REQUIRE_LRZSZ();
  QTemporaryDir dir;
  TLrzszProcess process;
  const TEnding ending(process);
  ASSERT_TRUE(process.Start(LrzszReceiveCommand(TProtocol::Ymodem, true, {}), dir.path(), 60s));
  // Waits for a real child, so that Cancel is tested on a running program. The 60 s deadline is
  // far beyond the 5 s waited below and can't be what ends it.
  ASSERT_TRUE(RunUntil([&] { return process.Pid() > 0; }, 5000));
  const qint64 pid = process.Pid();
  process.Cancel();
  ASSERT_TRUE(RunUntil([&] { return ending.finished; }, 5000));
  EXPECT_EQ(ending.message, QStringLiteral("The transfer was cancelled here."));
  EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0);
}

}  // namespace
