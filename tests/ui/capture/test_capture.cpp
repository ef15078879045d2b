// Continuous capture to files: the forms, roll-over and names, independence from the display, a disk that
// refuses, and a program killed during a flood.
#include <signal.h>
#include <sys/resource.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>

#include "Capture.h"
#include "CaptureControl.h"
#include "ChoiceMenu.h"
#include "LogStamp.h"
#include "Preferences.h"
#include "StatusItem.h"
#include "TerminalFixture.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

QStringList Files(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
  for (QString& name : names) {
    name = folder + name;
  }
  return names;
}

// Printable, no blanks, no line breaks: a flood whose lines can be told apart.
QByteArray Stream(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>('A' + (x >> 16) % 26);
  }
  return bytes;
}

TEST(CaptureFileName, StampedLikeTheSavedLogNeverTheSameTwice) {
  const QDateTime at(QDate(2018, 8, 8), QTime(14, 5, 9));
  EXPECT_EQ(CaptureFileName(QStringLiteral("/logs/"), at, TCaptureForm::TextLines, 1),
            QStringLiteral("/logs/Cap180808140905.txt"));
  EXPECT_EQ(CaptureFileName(QStringLiteral("/logs/"), at, TCaptureForm::HexLines, 1),
            QStringLiteral("/logs/Cap180808140905.txt"));
  EXPECT_EQ(CaptureFileName(QStringLiteral("/logs/"), at, TCaptureForm::Raw, 3),
            QStringLiteral("/logs/Cap180808140905-3.bin"));
}

TEST(SizeText, Units) {
  EXPECT_EQ(SizeText(0), QStringLiteral("0 B"));
  EXPECT_EQ(SizeText(1023), QStringLiteral("1023 B"));
  EXPECT_EQ(SizeText(1536), QStringLiteral("1.5 KB"));
  EXPECT_EQ(SizeText(100 * 1024 * 1024), QStringLiteral("100.0 MB"));
  EXPECT_EQ(SizeText(qint64{3} * 1024 * 1024 * 1024), QStringLiteral("3.00 GB"));
}

class CaptureFiles : public testing::Test {
 protected:
  void SetUp() override {
    savedClock_ = LogClock();
    LogClock() = [] { return QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9)); };
  }
  void TearDown() override { LogClock() = savedClock_; }

  QTemporaryDir temp;
  QString folder = temp.path() + QStringLiteral("/new/");

 private:
  std::function<QDateTime()> savedClock_;
};

TEST_F(CaptureFiles, FormsOfTheSameBlocks) {
  const struct {
    TCaptureForm form;
    QByteArray file;
  } cases[] = {
      {TCaptureForm::TextLines, "S 收到】 A\r\nB\r\nS 发送】 hi\r\nS 收到】 00  [x]\r\n"},
      {TCaptureForm::HexLines, "S 收到】 41 0A 42\r\nS 发送】 hi\r\nS 收到】 00  [x]\r\n"},
      {TCaptureForm::Raw, QByteArray("A\nB\0", 4)},
  };
  for (const auto& c : cases) {
    QDir(folder).removeRecursively();
    TCapture capture;
    QString error;
    ASSERT_TRUE(capture.Start({folder, c.form, 1 << 20}, &error)) << error.toStdString();
    EXPECT_TRUE(capture.Received(QStringLiteral("S"), "A\nB", QString(), &error));
    EXPECT_TRUE(capture.Shown(QStringLiteral("S 发送】 hi"), &error));
    EXPECT_TRUE(capture.Received(QStringLiteral("S"), QByteArray(1, '\0'), QStringLiteral("  [x]"), &error));
    EXPECT_EQ(capture.FileSize(), c.file.size());
    capture.Stop();
    const QStringList files = Files(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QFileInfo(files[0]).fileName(),
              c.form == TCaptureForm::Raw ? "Cap180808140905.bin" : "Cap180808140905.txt");
    EXPECT_EQ(ReadAll(files[0]), c.file);
  }
}

TEST_F(CaptureFiles, RollsOverAtTheSizeAndNeverWritesOverAFile) {
  QDir().mkpath(folder);
  QFile existing(folder + QStringLiteral("Cap180808140905.bin"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();

  TCapture capture;
  QString error;
  ASSERT_TRUE(capture.Start({folder, TCaptureForm::Raw, 10}, &error));
  const QByteArray stream = Stream(64);
  for (qsizetype at = 0; at < stream.size(); at += 4) {
    ASSERT_TRUE(capture.Received(QString(), stream.mid(at, 4), QString(), &error));
  }
  capture.Stop();
  EXPECT_EQ(ReadAll(folder + QStringLiteral("Cap180808140905.bin")), QByteArray("keep"));
  QByteArray joined;
  const QStringList files = Files(folder);
  ASSERT_EQ(files.size(), 1 + 8);  // 8 bytes a file: two blocks fit in 10, a third would not
  for (int i = 2; i <= 9; ++i) {
    const QByteArray part = ReadAll(CaptureFileName(folder, LogClock()(), TCaptureForm::Raw, i));
    EXPECT_EQ(part.size(), 8);
    joined += part;
  }
  EXPECT_EQ(joined, stream);
}

// Each block reaches the file on its own, while the capture goes on: nothing waits for more blocks or
// for the capture to stop.
TEST_F(CaptureFiles, EachBlockIsInTheFileWithoutWaitingForTheNext) {
  TCapture capture;
  QString error;
  ASSERT_TRUE(capture.Start({folder, TCaptureForm::Raw, 1 << 20}, &error));
  const QString file = CaptureFileName(folder, LogClock()(), TCaptureForm::Raw, 1);
  QByteArray stream;
  for (const QByteArray& block : {QByteArray("first"), QByteArray("second"), QByteArray(3000, 'x')}) {
    ASSERT_TRUE(capture.Received(QString(), block, QString(), &error));
    stream += block;
    EXPECT_TRUE(WaitFor([&] { return ReadAll(file) == stream; })) << ReadAll(file).size();
  }
  EXPECT_TRUE(capture.Active());
}

// A disk that takes a write and never finishes it (a hung network mount, a dying stick), until the test
// lets it go.
class TStuckDisk {
 public:
  // The writing threads left behind by a stop may still be on their way out of a write.
  ~TStuckDisk() {
    std::unique_lock lock(mutex_);
    left_.wait(lock, [&] { return inside_ == 0; });
  }
  TCaptureWriter::TSink Sink() {
    return [this](QFile& file, const QByteArray& bytes, QString*) {
      std::unique_lock lock(mutex_);
      ++writes_;
      ++inside_;
      entered_.notify_all();
      released_.wait(lock, [&] { return free_; });
      const bool written = file.write(bytes) == bytes.size();
      --inside_;
      left_.notify_all();
      return written;
    };
  }
  void WaitForAWrite() {
    std::unique_lock lock(mutex_);
    ASSERT_TRUE(entered_.wait_for(lock, std::chrono::seconds(10), [&] { return writes_ > 0; }));
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    free_ = true;
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable entered_;
  std::condition_variable released_;
  std::condition_variable left_;
  int writes_ = 0;
  int inside_ = 0;
  bool free_ = false;
};

// Past the queue's bound the window is not held up: capture stops, saying how many bytes were not
// written, and the file keeps what was written before.
TEST_F(CaptureFiles, ADiskThatFallsBehindStopsCaptureInsteadOfTheWindow) {
  TStuckDisk disk;
  const QString file = CaptureFileName(folder, LogClock()(), TCaptureForm::Raw, 1);
  {
    TCapture capture(disk.Sink());
    QString error;
    ASSERT_TRUE(capture.Start({folder, TCaptureForm::Raw, qint64{1} << 40}, &error));
    ASSERT_TRUE(capture.Received(QString(), "first", QString(), &error));
    disk.WaitForAWrite();
    // The disk holds "first"; 32 MB more may wait, and the next byte finds no room.
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 32; ++i) {
      ASSERT_TRUE(capture.Received(QString(), block, QString(), &error)) << i;
    }
    EXPECT_FALSE(capture.Received(QString(), "y", QString(), &error));
    EXPECT_FALSE(capture.Active());
    EXPECT_TRUE(error.contains(QStringLiteral("33554433 字节未写入"))) << error.toStdString();
    // Nothing more is taken, and stopping again does not wait.
    EXPECT_TRUE(capture.Received(QString(), "z", QString(), &error));
    EXPECT_EQ(capture.Stop(), 0);
  }
  disk.Release();
  EXPECT_TRUE(WaitFor([&] { return ReadAll(file) == "first"; })) << ReadAll(file).size();
}

// Stopping (or closing the window) waits at most a second for a disk that does not finish, and says how
// much was not written.
TEST_F(CaptureFiles, StoppingWaitsForTheDiskAtMostASecond) {
  TStuckDisk disk;
  const QString file = CaptureFileName(folder, LogClock()(), TCaptureForm::Raw, 1);
  QElapsedTimer clock;
  {
    TCapture capture(disk.Sink());
    QString error;
    ASSERT_TRUE(capture.Start({folder, TCaptureForm::Raw, qint64{1} << 40}, &error));
    ASSERT_TRUE(capture.Received(QString(), "first", QString(), &error));
    disk.WaitForAWrite();
    ASSERT_TRUE(capture.Received(QString(), QByteArray(1000, 'x'), QString(), &error));
    clock.start();
    EXPECT_EQ(capture.Stop(), 5 + 1000);
    EXPECT_LT(clock.elapsed(), 5000) << "the stop waited for the disk";
    EXPECT_FALSE(capture.Active());
    // A new capture starts at once beside the stuck one.
    EXPECT_TRUE(capture.Start({folder, TCaptureForm::Raw, qint64{1} << 40}, &error)) << error.toStdString();
    clock.start();
    ASSERT_TRUE(capture.Received(QString(), "second", QString(), &error));
  }  // the capture is destroyed with a write stuck in the disk
  EXPECT_LT(clock.elapsed(), 5000);
  disk.Release();
  EXPECT_TRUE(WaitFor([&] { return ReadAll(file) == "first"; })) << ReadAll(file).size();
}

TEST_F(CaptureFiles, AFolderThatCannotBeMadeIsAReason) {
  TCapture capture;
  QString error;
  EXPECT_FALSE(capture.Start({QStringLiteral("/dev/null/sub/"), TCaptureForm::TextLines, 100}, &error));
  EXPECT_FALSE(capture.Active());
  EXPECT_FALSE(error.isEmpty());
}

class CaptureWindow : public TerminalTest {
 protected:
  void SetUp() override {
    Remember(QStringLiteral("capture/form"), static_cast<int>(TCaptureForm::TextLines));
    Remember(QStringLiteral("capture/rollMegabytes"), 100);
    TerminalTest::SetUp();
    window->edPath->setText(temp.path() + u'/');
    Open(pty);
  }

  QString OnlyFile() {
    const QStringList files = Files(temp.path() + u'/');
    EXPECT_EQ(files.size(), 1);
    return files.value(0);
  }

  QTemporaryDir temp;
  TPty pty;
};

TEST_F(CaptureWindow, KeepsEveryBlockWhateverTheDisplayDoes) {
  TCaptureControl* capture = window->Capture;
  EXPECT_EQ(capture->Lamp->text(), QStringLiteral("记录: 关"));
  window->findChild<QAction*>(QStringLiteral("ActionCapture"))->trigger();
  ASSERT_TRUE(capture->Active());
  EXPECT_EQ(capture->Lamp->Dot(), QColor(0x2E, 0xB8, 0x4B));

  Receive(pty, "one");
  window->btnStopShow->click();  // paused
  Receive(pty, "two");
  window->btnStopShow->click();
  window->Button6->click();  // cleared
  window->cbRecHex->setChecked(true);
  Receive(pty, "AB");
  window->Memo2->setPlainText(QStringLiteral("hi"));
  window->btnSend->click();
  window->CheckBox1->setChecked(true);  // not echoed: not captured
  window->btnSend->click();
  ASSERT_TRUE(pty.Read(4).size() == 4);

  const QString s = Stamp();
  const QByteArray expected =
      (s + " 收到】 one\r\n" + s + " 收到】 two\r\n" + s + " 收到】 AB\r\n" + s + " 发送】 hi\r\n")
          .toLocal8Bit();
  // Written by the capture's own thread, at once.
  EXPECT_TRUE(WaitFor([&] { return ReadAll(OnlyFile()) == expected; })) << ReadAll(OnlyFile()).toStdString();
  // The status shows the file and its size (refreshed twice a second).
  EXPECT_TRUE(WaitFor([&] {
    return capture->Lamp->text() == QStringLiteral("记录: Cap180808140905.txt  %1 B").arg(expected.size());
  }));
  capture->Lamp->click();  // the lamp stops it too
  EXPECT_FALSE(capture->Active());
  EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("ActionCapture"))->isChecked());
  Receive(pty, "after");
  EXPECT_EQ(ReadAll(OnlyFile()), expected);
}

// A disk that refuses a write (here the process's file size limit, which holds for root too) stops the
// capture with one stamped line and a red lamp; the port stays open and the area keeps what it showed.
TEST_F(CaptureWindow, ARefusedWriteStopsCaptureWithOneLineAndARedLamp) {
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  window->Capture->Start();
  ASSERT_TRUE(window->Capture->Active());
  rlimit limit = saved;
  limit.rlim_cur = 100;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  Receive(pty, QByteArray(40, 'a'));
  Receive(pty, QByteArray(40, 'b'));
  // The file is written on a thread of its own: the window hears of the refusal a moment later.
  EXPECT_TRUE(WaitFor([&] { return window->Capture->Failed(); }));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);

  EXPECT_FALSE(window->Capture->Active());
  EXPECT_TRUE(window->Capture->Failed());
  EXPECT_EQ(window->Capture->Lamp->Dot(), QColor(0xE0, 0x30, 0x30));
  EXPECT_TRUE(window->PortOpen);
  const QStringList lines = window->Memo1->Text().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], Stamp() + " 收到】 " + QString(40, u'a'));
  EXPECT_EQ(lines[1], Stamp() + " 收到】 " + QString(40, u'b'));
  EXPECT_TRUE(lines[2].startsWith(Stamp() + " 记录】 记录已停止：")) << lines[2].toStdString();
  Receive(pty, "still open");
  EXPECT_EQ(LastLine(), Stamp() + " 收到】 still open");
  EXPECT_EQ(window->Memo1->Text().count(QStringLiteral("记录已停止")), 1);
}

TEST_F(CaptureWindow, AFolderThatCannotBeMadeStopsWithOneLine) {
  window->edPath->setText(QStringLiteral("/dev/null/sub/"));
  window->Capture->Start();
  EXPECT_FALSE(window->Capture->Active());
  EXPECT_EQ(window->Capture->Lamp->Dot(), QColor(0xE0, 0x30, 0x30));
  EXPECT_TRUE(LastLine().startsWith(Stamp() + " 记录】 记录已停止：")) << LastLine().toStdString();
}

// The program killed outright during a flood leaves a file that is an exact prefix of what arrived: of
// the bytes (raw), or of the lines (text), the last one possibly cut.
TEST(CaptureKilled, LeavesAnExactPrefixOfTheStream) {
  for (const TCaptureForm form : {TCaptureForm::Raw, TCaptureForm::TextLines}) {
    SCOPED_TRACE(static_cast<int>(form));
    TPty pty;
    QTemporaryDir temp;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVREL_CAPTURE_CHILD"), pty.SlavePath());
    env.insert(QStringLiteral("TAVREL_CAPTURE_FOLDER"), temp.path() + u'/');
    env.insert(QStringLiteral("TAVREL_CAPTURE_FORM"), QString::number(static_cast<int>(form)));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CaptureChild.*"),
                                                          QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return child.readAllStandardOutput().contains("capturing"); }, 60000))
        << child.readAllStandardError().toStdString();
    const QStringList files = Files(temp.path() + u'/');
    ASSERT_EQ(files.size(), 1);

    const QByteArray stream = Stream(8 << 20);
    qsizetype sent = 0;
    while (sent < stream.size() && QFileInfo(files[0]).size() < (256 << 10)) {
      ASSERT_TRUE(pty.Write(stream.mid(sent, 4096)));
      sent += 4096;
    }
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray file = ReadAll(files[0]);
    ASSERT_GT(file.size(), 0);
    if (form == TCaptureForm::Raw) {
      EXPECT_TRUE(stream.startsWith(file)) << file.size();
      continue;
    }
    const QByteArray tag = QStringLiteral(" 收到】 ").toUtf8();
    QByteArray payloads;
    const QList<QByteArray> lines = file.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QByteArray& line = lines[i];
      const bool last = i == lines.size() - 1;
      const QByteArray open = QStringLiteral("【").toUtf8();
      EXPECT_TRUE(line.startsWith(open) || (last && open.startsWith(line))) << i;
      EXPECT_TRUE(last || line.endsWith('\r')) << i;
      const qsizetype at = line.indexOf(tag);
      EXPECT_TRUE(at > 0 || last) << i;
      if (at > 0) {
        payloads += line.mid(at + tag.size()).chopped(last ? 0 : 1);
      }
    }
    EXPECT_GT(payloads.size(), 0);
    EXPECT_TRUE(stream.startsWith(payloads)) << payloads.size();
  }
}

// The program the test above kills (run by it only): the real window capturing what arrives on the given
// device.
TEST(CaptureChild, DISABLED_CapturesUntilKilled) {
  const QString device = qEnvironmentVariable("TAVREL_CAPTURE_CHILD");
  if (device.isEmpty()) {
    GTEST_SKIP() << "run by CaptureKilled";
  }
  Remember(QStringLiteral("capture/form"), qEnvironmentVariableIntValue("TAVREL_CAPTURE_FORM"));
  TFrmMain window;
  window.show();
  window.edPath->setText(qEnvironmentVariable("TAVREL_CAPTURE_FOLDER"));
  window.ComboBox1->setEditText(device);
  window.btnSwitch->click();
  ASSERT_TRUE(window.PortOpen);
  window.Capture->Start();
  ASSERT_TRUE(window.Capture->Active());
  std::printf("capturing\n");
  std::fflush(stdout);
  WaitFor([] { return false; }, 24 * 3600 * 1000);
}

}  // namespace
