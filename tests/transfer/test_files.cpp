// The file side: received files appear only complete, under their own or a numbered name, never over
// another file; a full disk and a file that shrinks while it is sent end with a clear message.
#include "LinkSim.h"
#include "MemoryFiles.h"
#include "TransferFiles.h"
#include "XmodemBlock.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

namespace {

// Hidden is needed to see leftover temporary files, whose names start with a dot. Sorting by name
// gives the comparisons a fixed order.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The marker text keeps a file that cannot be opened from comparing equal to an empty one.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Stops at the first step that fails, so the error is from that step and Finish is not reached
// after a failed write. It does not call Abort itself.
bool Receive(TFolderReceiveSink& sink, const TFileInfo& info, const QByteArray& data, QString* error) {
  return sink.Begin(info, error) && sink.Write(data, error) && sink.Finish(error);
}

TEST(FolderSink, WritesUnderATemporaryNameAndRenamesAtTheEnd) {
  QTemporaryDir dir;
  TFolderReceiveSink sink(dir.path());
  QString error;
  // The size of 6 matches the two writes of 3 bytes, which leaves a moment in between to look at
  // the folder while the file is incomplete.
  ASSERT_TRUE(sink.Begin({QStringLiteral("fw.bin"), 6, 1700000000, 0}, &error));
  ASSERT_TRUE(sink.Write("abc", &error));
  // Meanwhile nothing carries the final name (the temporary file may not even have a name in the folder).
  const QStringList during = Entries(dir.path());
  EXPECT_FALSE(during.contains(QStringLiteral("fw.bin")));
  for (const QString& name : during) {
    EXPECT_TRUE(name.startsWith(QStringLiteral(".fw.bin.")) && name.endsWith(QStringLiteral(".part")))
        << name.toStdString();
  }
  ASSERT_TRUE(sink.Write("def", &error));
  ASSERT_TRUE(sink.Finish(&error)) << error.toStdString();
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("fw.bin")});
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("fw.bin"))), "abcdef");
  // Writing stamps a file with the current time, so this value can only come from the time given
  // to Begin.
  EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("fw.bin"))).lastModified().toSecsSinceEpoch(), 1700000000);
  EXPECT_EQ(sink.Saved(), QStringList{dir.filePath(QStringLiteral("fw.bin"))});
}

TEST(FolderSink, NeverOverwritesNumbersInstead) {
  QTemporaryDir dir;
  {
    // The inner scope closes the file, so "old" is on disk before the sink picks a name.
    QFile existing(dir.filePath(QStringLiteral("fw.bin")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
  }
  TFolderReceiveSink sink(dir.path());
  QString error;
  ASSERT_TRUE(Receive(sink, {QStringLiteral("fw.bin")}, "new 1", &error));
  // Now both fw.bin and fw (1).bin are taken, so the search has to go on to 2.
  ASSERT_TRUE(Receive(sink, {QStringLiteral("fw.bin")}, "new 2", &error));
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("fw.bin"))), "old");
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("fw (1).bin"))), "new 1");
  EXPECT_EQ(Read(dir.filePath(QStringLiteral("fw (2).bin"))), "new 2");
  // Exactly three entries also means that no temporary file was left behind.
  EXPECT_EQ(Entries(dir.path()).size(), 3);
}

TEST(FolderSink, XmodemFileTakesTheGivenNameAndFarNamesStayInTheFolder) {
  QTemporaryDir dir;
  QTemporaryDir outside;
  TFolderReceiveSink sink(dir.path(), QStringLiteral("image.bin"));
  QString error;
  // XMODEM sends no file name, so the info is empty and the name given to the sink's constructor
  // is used.
  ASSERT_TRUE(Receive(sink, {}, "x", &error));
  // Climbs out of the folder with ".." and leads to a directory that really exists, so a sink that
  // simply joined the paths would succeed in writing there. Only the last part, "evil", may be
  // used.
  const QString escape = QDir(dir.path()).relativeFilePath(outside.filePath(QStringLiteral("evil")));
  ASSERT_TRUE(Receive(sink, {escape}, "y", &error));
  EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("evil"), QStringLiteral("image.bin")}));
  EXPECT_TRUE(Entries(outside.path()).isEmpty());
}

TEST(MoveUnderFreeName, TakesTheNameOrTheNextFreeNumber) {
  QTemporaryDir from;
  QTemporaryDir to;
  // A failed ASSERT returns only from this lambda, which must return void for it to compile; the
  // test itself would go on.
  const auto make = [](const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  };
  make(QDir(to.path()).filePath(QStringLiteral("fw.bin")), "old");
  make(QDir(to.path()).filePath(QStringLiteral("fw (1).bin")), "old1");
  struct TCase {
    const char* name;
    const char* expected;
  };
  const TCase cases[] = {
      {"fw.bin", "fw (2).bin"}, {"fw.bin", "fw (3).bin"}, {"new.img", "new.img"}, {"new.img", "new (1).img"}};
  int i = 0;
  for (const TCase& c : cases) {
    const QString source = QDir(from.path()).filePath(QStringLiteral("part%1").arg(i));
    // Each source gets its own digit as content, so a file placed under the wrong name would show.
    // The increment comes after the source path has used i.
    const QByteArray data = QByteArray::number(i++);
    make(source, data);
    QString placed;
    QString error;
    ASSERT_TRUE(MoveUnderFreeName(source, to.path(), QString::fromUtf8(c.name), &placed, &error))
        << error.toStdString();
    EXPECT_EQ(placed, QDir(to.path()).filePath(QString::fromUtf8(c.expected)));
    EXPECT_EQ(Read(placed), data);
    EXPECT_FALSE(QFileInfo::exists(source));
  }
  // The files that were there first must still have their old content after all the moves.
  EXPECT_EQ(Read(QDir(to.path()).filePath(QStringLiteral("fw.bin"))), QByteArray("old"));
  EXPECT_EQ(Read(QDir(to.path()).filePath(QStringLiteral("fw (1).bin"))), QByteArray("old1"));
  QString placed;
  QString error;
  EXPECT_FALSE(MoveUnderFreeName(QDir(from.path()).filePath(QStringLiteral("absent")), to.path(),
                                 QStringLiteral("x"), &placed, &error));
  // The message names the wanted target, not the absent source.
  EXPECT_TRUE(error.startsWith(QDir(to.path()).filePath(QStringLiteral("x")))) << error.toStdString();
}

TEST(FolderSink, AbortLeavesNothing) {
  QTemporaryDir dir;
  {
    TFolderReceiveSink sink(dir.path());
    QString error;
    // The same sink is used again after Abort below, so giving up one file must not block the next
    // Begin.
    ASSERT_TRUE(sink.Begin({QStringLiteral("half.bin")}, &error));
    ASSERT_TRUE(sink.Write(QByteArray(5000, 'h'), &error));
    sink.Abort();
    EXPECT_TRUE(Entries(dir.path()).isEmpty());
    ASSERT_TRUE(sink.Begin({QStringLiteral("dropped.bin")}, &error));
    ASSERT_TRUE(sink.Write("d", &error));
  }  // destroyed mid-file: the window closed
  EXPECT_TRUE(Entries(dir.path()).isEmpty());
}

// The failure is reported by Begin, before any data is accepted, and the message starts with the
// full path of the intended file.
TEST(FolderSink, MissingFolderSaysWhere) {
  TFolderReceiveSink sink(QStringLiteral("/nonexistent-tavrel-folder"));
  QString error;
  EXPECT_FALSE(sink.Begin({QStringLiteral("a")}, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("/nonexistent-tavrel-folder/a: "))) << error.toStdString();
}

// A 64 KB file system, mounted for the test (root only).
class SmallDisk : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Mounts over the temporary folder, so what the test writes there lands on the small disk.
    // Without the right to mount, the test is skipped, not failed.
    if (::mount("tmpfs", dir_.path().toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "mounting a small tmpfs needs root; the state machines' own disk-full test still runs";
    }
    mounted_ = true;
  }
  // Also runs after a skip, hence the flag. Unmounting has to come before dir_ is destroyed,
  // because a folder that is still a mount point cannot be removed.
  void TearDown() override {
    if (mounted_) {
      ::umount(dir_.path().toLocal8Bit().constData());
    }
  }
  QTemporaryDir dir_;
  bool mounted_ = false;
};

TEST_F(SmallDisk, FullDiskEndsTheTransferAndKeepsNothing) {
  // 200 KB against a 64 KB disk, so the writes must fail well before the last block.
  const QByteArray data = RandomBytes(200 * 1024, 4);
  TMemorySource source({{{QStringLiteral("big.img"), data.size(), 0, 0}, data}});
  TFolderReceiveSink sink(dir_.path());
  TXmodemSender sender(TProtocol::Ymodem, source);
  TXmodemReceiver receiver(TProtocol::Ymodem, sink);
  // At 100 bytes per ms a byte takes 10 microseconds, so the whole file would need about 2 seconds
  // of simulated time.
  TLinkSim link(SenderEndpoint(sender), ReceiverEndpoint(receiver), 100);
  // The link does not start the machines; both start at 0, where its clock begins.
  sender.Start(0);
  receiver.Start(0);
  // True means only that both ends finished, whether well or badly, so the states are checked
  // separately. The limit is one simulated hour.
  ASSERT_TRUE(link.Run(3600 * 1000));
  EXPECT_EQ(receiver.Status().state, TTransferState::Failed);
  EXPECT_TRUE(receiver.Status().message.startsWith(QStringLiteral("Writing the received file failed: ")));
  EXPECT_TRUE(receiver.Status().message.contains(QStringLiteral("No space left on device")))
      << receiver.Status().message.toStdString();
  EXPECT_LE(receiver.Status().fileBytes, 64 * 1024) << "stopped when the disk filled, not at the end";
  EXPECT_EQ(sender.Status().state, TTransferState::Failed) << "the sender heard the cancel";
  EXPECT_TRUE(sender.Status().message.contains(QStringLiteral("other side cancelled")));
  EXPECT_TRUE(Entries(dir_.path()).isEmpty());
}

TEST(FileSource, ShrinkingFileEndsWithAMessage) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("log.bin"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(RandomBytes(10000, 5));
  }
  TFileSendSource source({path});
  TXmodemSender sender(TProtocol::Ymodem, source);
  sender.Start(0);
  // "C" asks for blocks with CRC; the sender answers with the header block, which still promises
  // 10000 bytes.
  sender.Receive("C", 1);
  ASSERT_EQ(DecodeYmodemHeader(*DecodeBlock(sender.TakeOutput(1), true))->size, 10000);
  // 0x06 acknowledges the header, and the second "C" asks for the data to begin.
  sender.Receive("\x06", 2);
  sender.Receive("C", 3);
  // One block of 1024 data bytes: 3 + 1024 + 2 = 1029.
  EXPECT_EQ(sender.TakeOutput(3).size(), 1029);
  // 1024 bytes are already out, so only 1500 - 1024 = 476 remain where the header promised 8976.
  ASSERT_TRUE(QFile::resize(path, 1500));
  sender.Receive("\x06", 4);
  // The sender cancels with eight CAN bytes. A padded short block would have hidden the missing
  // data from the receiver.
  EXPECT_EQ(sender.TakeOutput(4), QByteArray(8, xm::Can));
  EXPECT_EQ(sender.Status().state, TTransferState::Failed);
  EXPECT_EQ(
      sender.Status().message.toStdString(),
      "log.bin became shorter while it was being sent (it ended after 1500 of 10000 bytes). Send it again "
      "once nothing else is writing it.");
}

TEST(FileSource, UnreadableFile) {
  TFileSendSource source({QStringLiteral("/nonexistent-tavrel/fw.bin")});
  TXmodemSender sender(TProtocol::Xmodem, source);
  sender.Start(0);
  sender.Receive("C", 1);
  // The other side hears only the cancel; the path and the system's reason are found in the local
  // status.
  EXPECT_EQ(sender.TakeOutput(1), QByteArray(8, xm::Can));
  EXPECT_TRUE(sender.Status().message.startsWith(
      QStringLiteral("Reading the file failed: /nonexistent-tavrel/fw.bin: ")))
      << sender.Status().message.toStdString();
}

}  // namespace
