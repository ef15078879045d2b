// The saver of the windows' list files: a burst written as its newest bytes, each file's saves in order,
// what waits written when the saver goes, a disk that does not finish holding the close up only so long,
// and every write told once, a refused one with its reason.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "ConfigFile.h"
#include "ConfigSaver.h"
#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;
using TWrite = std::pair<QString, QByteArray>;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The real disk behind a gate: the writes are recorded as they begin, and the first is held until the test
// lets it go (a hung network mount, a dying stick).
class TGatedDisk {
 public:
  // A saver that stopped waiting may leave its thread in a write.
  ~TGatedDisk() {
    Release();
    std::unique_lock lock(mutex_);
    left_.wait(lock, [&] { return inside_ == 0; });
  }
  TConfigSaver::TWrite Write() {
    return [this](const QString& path, const QByteArray& bytes, QString* error) {
      {
        std::unique_lock lock(mutex_);
        writes_.emplace_back(path, bytes);
        ++inside_;
        entered_.notify_all();
        released_.wait(lock, [&] { return free_; });
      }
      const bool written = SaveWholeFile(path, bytes, error);
      const std::lock_guard lock(mutex_);
      --inside_;
      left_.notify_all();
      return written;
    };
  }
  void WaitForAWrite() {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(entered_.wait_for(lock, 10s, [&] { return !writes_.empty(); }));
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    free_ = true;
    released_.notify_all();
  }
  bool Idle() {
    const std::lock_guard lock(mutex_);
    return inside_ == 0;
  }
  std::vector<TWrite> Writes() {
    const std::lock_guard lock(mutex_);
    return writes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable entered_;
  std::condition_variable released_;
  std::condition_variable left_;
  std::vector<TWrite> writes_;
  int inside_ = 0;
  bool free_ = false;
};

// The files of the writes told, each of which must have worked.
QStringList Told(const QSignalSpy& spy) {
  QStringList told;
  for (const QList<QVariant>& call : spy) {
    EXPECT_TRUE(call[1].toBool()) << call[2].toString().toStdString();
    told.append(call[0].toString());
  }
  return told;
}

class ConfigSaver : public testing::Test {
 protected:
  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  QTemporaryDir folder;
};

// While the disk holds the first write, many saves of one file and one of another come: the first file is
// written once more with its newest bytes, after the other file (whose save came between), never before
// its own earlier save.
TEST_F(ConfigSaver, ABurstIsWrittenAsItsNewestBytesAndEachFileInOrder) {
  TGatedDisk disk;
  TConfigSaver saver(nullptr, disk.Write());
  QSignalSpy spy(&saver, &TConfigSaver::Saved);
  const QString a = Path("a.json");
  const QString b = Path("b.json");
  saver.Save(a, "a1");
  disk.WaitForAWrite();
  for (int i = 2; i <= 50; ++i) {
    saver.Save(a, "a" + QByteArray::number(i));
  }
  saver.Save(b, "b1");
  saver.Save(a, "a51");
  EXPECT_TRUE(saver.Pending());
  EXPECT_FALSE(saver.Flush(0ms)) << "the disk still holds the first write";
  disk.Release();
  ASSERT_TRUE(WaitFor([&] { return !saver.Pending(); }));
  const std::vector<TWrite> written{{a, "a1"}, {b, "b1"}, {a, "a51"}};
  EXPECT_EQ(disk.Writes(), written);
  EXPECT_EQ(Told(spy), (QStringList{a, b, a}));
  EXPECT_EQ(ReadAll(a), "a51");
  EXPECT_EQ(ReadAll(b), "b1");
}

// Saves handed over just before the window goes are on disk when the saver has gone, told to nobody.
TEST_F(ConfigSaver, WhatWaitsIsWrittenWhenTheSaverGoes) {
  const QString a = Path("sub/a.json");  // the folder is made
  const QString b = Path("b.json");
  auto saver = std::make_unique<TConfigSaver>();
  QSignalSpy spy(saver.get(), &TConfigSaver::Saved);
  for (const QByteArray& bytes : {QByteArray("1"), QByteArray("22"), QByteArray("333")}) {
    saver->Save(a, bytes);
    saver->Save(b, bytes + bytes);
  }
  saver.reset();
  EXPECT_EQ(ReadAll(a), "333");
  EXPECT_EQ(ReadAll(b), "333333");
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.size(), 0);
}

// A write the disk does not finish holds a flush and the close up only so long; what waited behind it
// is dropped, and the write under way ends on its own when the disk lets it go.
TEST_F(ConfigSaver, ADiskThatDoesNotFinishHoldsTheCloseUpOnlySoLong) {
  TGatedDisk disk;
  const QString a = Path("a.json");
  {
    TConfigSaver saver(nullptr, disk.Write());
    saver.Save(a, "first");
    disk.WaitForAWrite();
    saver.Save(a, "second");
    EXPECT_FALSE(saver.Flush(10ms));
    EXPECT_TRUE(saver.Pending());
  }  // gone with the write still held: waited kFlushWait, then left the thread to it
  EXPECT_FALSE(disk.Idle());
  disk.Release();
  EXPECT_TRUE(WaitFor([&] { return disk.Idle(); }));
  EXPECT_EQ(ReadAll(a), "first");
  EXPECT_EQ(disk.Writes().size(), 1u);
}

// Each write is told once, whether a flush or the event loop tells it: a folder that cannot be made (the
// configuration folder under /dev/null) with the reason, and the same file again once it can be.
TEST_F(ConfigSaver, EachWriteIsToldOnceARefusalWithItsReason) {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
  const struct {
    QByteArray home;
    bool flush;  // told by Flush() rather than by the event loop
    bool ok;
  } cases[] = {
      {"/dev/null/config", false, false},
      {"/dev/null/config", true, false},
      {folder.path().toLocal8Bit(), false, true},
      {folder.path().toLocal8Bit(), true, true},
  };
  TConfigSaver saver;
  QSignalSpy spy(&saver, &TConfigSaver::Saved);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.toStdString() + (c.flush ? " flushed" : ""));
    qputenv("XDG_CONFIG_HOME", c.home);
    const QString path = ConfigFilePath(QStringLiteral("saver.json"));
    spy.clear();
    saver.Save(path, "{}\n");
    if (c.flush) {
      EXPECT_TRUE(saver.Flush());
      EXPECT_EQ(spy.size(), 1);
    }
    ASSERT_TRUE(WaitFor([&] { return !saver.Pending(); }));
    // The call that was on its way to tell it finds nothing more.
    QCoreApplication::sendPostedEvents(&saver);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toString(), path);
    EXPECT_EQ(spy[0][1].toBool(), c.ok);
    EXPECT_EQ(spy[0][2].toString().isEmpty(), c.ok) << spy[0][2].toString().toStdString();
    EXPECT_EQ(ReadAll(path), c.ok ? QByteArray("{}\n") : QByteArray("(none)"));
  }
}

}  // namespace
