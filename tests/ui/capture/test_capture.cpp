// Continuous capture to files: the forms, roll-over and names, independence from the display, a disk that
// refuses, and a program killed during a flood.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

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
#include <optional>
#include <string>
#include <vector>

#include "Capture.h"
#include "CaptureControl.h"
#include "ChoiceMenu.h"
#include "LogStamp.h"
#include "Preferences.h"
#include "StatusItem.h"
#include "TComm.h"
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

TEST_F(CaptureFiles, ByLineEachLineOnceStampedByTheBlockThatBeganIt) {
  TCapture capture;
  QString error;
  ASSERT_TRUE(capture.Start({folder, TCaptureForm::TextLines, 1 << 20}, &error)) << error.toStdString();
  capture.SetByLine(true);
  for (const auto& [stamp, block] :
       std::initializer_list<std::pair<const char*, QByteArray>>{{"S1", "one "}, {"S2", "line\r\nopen"}}) {
    EXPECT_TRUE(capture.Received(QString::fromLatin1(stamp), block, QString(), &error));
  }
  // A send shown in between ends the open line; what follows it is a line of its own. A character cut
  // across blocks is stamped by the block that completes it, as in the area.
  EXPECT_TRUE(capture.Shown(QStringLiteral("S3 发送】 x"), &error));
  for (const auto& [stamp, block] : std::initializer_list<std::pair<const char*, QByteArray>>{
           {"S4", " more\r"}, {"S5", "\n\xE4\xB8"}, {"S6", QByteArray("\xAD\0z\r\n", 5)}, {"S7", "tail"}}) {
    EXPECT_TRUE(capture.Received(QString::fromLatin1(stamp), block, QString(), &error));
  }
  EXPECT_TRUE(capture.Received(QStringLiteral("S8"), " end", QStringLiteral("  [x]"), &error));
  capture.Stop();  // the line still open is written, not lost
  const QStringList files = Files(folder);
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(ReadAll(files[0]).toStdString(),
            (QStringLiteral("S1 收到】 one line\r\nS2 收到】 open\r\nS3 发送】 x\r\n"
                            "S4 收到】  more\r\nS6 收到】 中")
                 .toUtf8() +
             QByteArray("\0z\r\n", 4) + "S7 收到】 tail end  [x]\r\n")
                .toStdString());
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

// Text capture reads the stream with a decoder of its own: a character cut across blocks comes out whole
// in its place whether the area was paused or showing hex at the time.
TEST_F(CaptureWindow, TextKeepsCutCharactersWhateverTheDisplayDoes) {
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_utf-8"))->trigger();
  window->Capture->Start();
  ASSERT_TRUE(window->Capture->Active());
  Receive(pty, "a\xE4\xB8");
  window->btnStopShow->click();  // paused
  Receive(pty,
          "\xAD"
          "b\xE6\x96");
  window->btnStopShow->click();
  Receive(pty,
          "\x87"
          "c\xE4");
  window->cbRecHex->setChecked(true);
  Receive(pty, "\xB8");
  window->cbRecHex->setChecked(false);
  Receive(pty,
          "\xAD"
          "d");
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_system"))->trigger();

  const QString s = Stamp();
  const QByteArray expected = (s + " 收到】 a\r\n" + s + " 收到】 中b\r\n" + s + " 收到】 文c\r\n" + s +
                               " 收到】 \r\n" + s + " 收到】 中d\r\n")
                                  .toUtf8();
  EXPECT_TRUE(WaitFor([&] { return ReadAll(OnlyFile()) == expected; })) << ReadAll(OnlyFile()).toStdString();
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

// The capturing program of the tests below, run as a child process: the real window capturing what
// arrives on `pty` in `form`. With `arrivals` it prints, for every block the window is handed, when that
// happened (CLOCK_REALTIME, ns) and its size.
class TCaptureChild {
 public:
  TCaptureChild(const TPty& pty, const QString& folder, TCaptureForm form, bool arrivals) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVREL_CAPTURE_CHILD"), pty.SlavePath());
    env.insert(QStringLiteral("TAVREL_CAPTURE_FOLDER"), folder);
    env.insert(QStringLiteral("TAVREL_CAPTURE_FORM"), QString::number(static_cast<int>(form)));
    env.insert(QStringLiteral("TAVREL_CAPTURE_ARRIVALS"),
               arrivals ? QStringLiteral("1") : QStringLiteral("0"));
    process.setProcessEnvironment(env);
    process.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=CaptureChild.*"), QStringLiteral("--gtest_also_run_disabled_tests")});
  }
  ~TCaptureChild() {
    if (process.state() != QProcess::NotRunning) {
      Kill();
    }
  }

  bool Capturing() {
    return process.waitForStarted(30000) && WaitFor([&] { return Output().contains("capturing"); }, 60000);
  }
  void Kill() {
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    process.waitForFinished(30000);
  }

  // Everything printed so far.
  const QByteArray& Output() {
    output_ += process.readAllStandardOutput();
    return output_;
  }

  struct TArrival {
    std::int64_t atNs;
    qint64 total;  // bytes handed to the window up to and including this block
    qint64 size;
  };
  std::vector<TArrival> Arrivals() {
    std::vector<TArrival> arrivals;
    qint64 total = 0;
    for (const QByteArray& line : Output().split('\n')) {
      const QList<QByteArray> words = line.split(' ');
      if (words.size() == 3 && words[0] == "arrived") {
        total += words[2].toLongLong();
        arrivals.push_back({words[1].toLongLong(), total, words[2].toLongLong()});
      }
    }
    return arrivals;
  }
  // Waits until the window has been handed `total` bytes; its last arrival then.
  std::optional<TArrival> WaitArrived(qint64 total) {
    std::optional<TArrival> last;
    WaitFor(
        [&] {
          const std::vector<TArrival> arrivals = Arrivals();
          if (!arrivals.empty() && arrivals.back().total >= total) {
            last = arrivals.back();
          }
          return last.has_value();
        },
        10000);
    return last;
  }

  QProcess process;

 private:
  QByteArray output_;
};

// The received bytes a capture file holds: the file itself (raw), or the payloads of its stamped lines
// (text), where the last line may be cut.
QByteArray CapturedPayloads(const QByteArray& file, TCaptureForm form) {
  if (form == TCaptureForm::Raw) {
    return file;
  }
  const QByteArray tag = QStringLiteral(" 收到】 ").toUtf8();
  const QByteArray open = QStringLiteral("【").toUtf8();
  QByteArray payloads;
  const QList<QByteArray> lines = file.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const bool last = i == lines.size() - 1;
    EXPECT_TRUE(line.startsWith(open) || (last && open.startsWith(line))) << i;
    EXPECT_TRUE(last || line.endsWith('\r')) << i;
    const qsizetype at = line.indexOf(tag);
    EXPECT_TRUE(at > 0 || last) << i;
    if (at > 0) {
      payloads += line.mid(at + tag.size()).chopped(last ? 0 : 1);
    }
  }
  return payloads;
}

std::int64_t ModifiedNs(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    return 0;
  }
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// "A killed program loses at most the block being written": blocks at a serial line's pace, each in the
// file within 50 ms of reaching the window (from the file's modification time, which the writing sets, so
// that a test thread kept off the cores by a loaded machine does not count), then the program killed 50 ms
// after the last block reached it. The file is everything sent but at most that last block.
TEST(CaptureKilled, EachBlockIsInTheFileWithin50MsAndAKillLosesAtMostTheLast) {
  constexpr std::int64_t kWrittenWithinNs = 50'000'000;
  for (const TCaptureForm form : {TCaptureForm::Raw, TCaptureForm::TextLines}) {
    SCOPED_TRACE(static_cast<int>(form));
    TPty pty;
    QTemporaryDir temp;
    TCaptureChild child(pty, temp.path() + u'/', form, true);
    ASSERT_TRUE(child.Capturing()) << child.process.readAllStandardError().toStdString();
    const QStringList files = Files(temp.path() + u'/');
    ASSERT_EQ(files.size(), 1);

    const QByteArray stream = Stream(64 << 10);
    qsizetype sent = 0;
    std::optional<TCaptureChild::TArrival> last;
    std::vector<std::int64_t> latenciesMs;
    for (int block = 0; block < 24; ++block) {
      const qsizetype size = 1 + (block * 397) % 2000;
      ASSERT_TRUE(pty.Write(stream.mid(sent, size)));
      sent += size;
      last = child.WaitArrived(sent);
      ASSERT_TRUE(last) << "block " << block << " never reached the window";
      if (block >= 16) {
        continue;  // the last blocks: only their arrival is awaited before the kill
      }
      ASSERT_TRUE(WaitFor([&] { return CapturedPayloads(ReadAll(files[0]), form).size() >= sent; }))
          << "block " << block << " not in the file";
      const std::int64_t latency = ModifiedNs(files[0]) - last->atNs;
      latenciesMs.push_back(latency / 1000000);
      // The first block also pays for the receive area's first drawing (its fonts), which comes before the
      // hand-over to the capture: it must be in the file, but is not timed.
      EXPECT_TRUE(block == 0 || latency <= kWrittenWithinNs)
          << "block " << block << " of " << size << " bytes, " << latency / 1000000 << " ms";
    }
    // Killed 50 ms after the last block reached the window: the program dies with it in hand.
    ASSERT_TRUE(WaitFor([&] { return NowNs() >= last->atNs + kWrittenWithinNs; }));
    child.Kill();

    const QByteArray payloads = CapturedPayloads(ReadAll(files[0]), form);
    const QByteArray expected = stream.left(sent);
    EXPECT_TRUE(expected.startsWith(payloads)) << payloads.size() << " of " << sent;
    EXPECT_GE(payloads.size(), sent - last->size)
        << "lost " << sent - payloads.size() << " bytes, the last block has " << last->size;
    std::string shown;
    for (const std::int64_t ms : latenciesMs) {
      shown += std::to_string(ms) + ' ';
    }
    std::printf("block to file, ms: %s\n", shown.c_str());
  }
}

// The program killed outright during a flood leaves a file that is an exact prefix of what arrived: of
// the bytes (raw), or of the lines (text), the last one possibly cut.
TEST(CaptureKilled, LeavesAnExactPrefixOfTheStream) {
  for (const TCaptureForm form : {TCaptureForm::Raw, TCaptureForm::TextLines}) {
    SCOPED_TRACE(static_cast<int>(form));
    TPty pty;
    QTemporaryDir temp;
    TCaptureChild child(pty, temp.path() + u'/', form, false);
    ASSERT_TRUE(child.Capturing()) << child.process.readAllStandardError().toStdString();
    const QStringList files = Files(temp.path() + u'/');
    ASSERT_EQ(files.size(), 1);

    const QByteArray stream = Stream(8 << 20);
    qsizetype sent = 0;
    while (sent < stream.size() && QFileInfo(files[0]).size() < (256 << 10)) {
      ASSERT_TRUE(pty.Write(stream.mid(sent, 4096)));
      sent += 4096;
    }
    child.Kill();
    const QByteArray file = ReadAll(files[0]);
    ASSERT_GT(file.size(), 0);
    const QByteArray payloads = CapturedPayloads(file, form);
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
  if (qEnvironmentVariableIntValue("TAVREL_CAPTURE_ARRIVALS") == 1) {
    const auto show = window.Comm1->OnReceiveData;
    window.Comm1->OnReceiveData = [show](QObject* sender, const char* buffer, std::uint16_t length) {
      timespec at{};
      ::clock_gettime(CLOCK_REALTIME, &at);
      show(sender, buffer, length);
      std::printf("arrived %lld %u\n", static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec, length);
      std::fflush(stdout);
    };
  }
  window.btnSwitch->click();
  ASSERT_TRUE(window.PortOpen);
  window.Capture->Start();
  ASSERT_TRUE(window.Capture->Active());
  std::printf("capturing\n");
  std::fflush(stdout);
  WaitFor([] { return false; }, 24 * 3600 * 1000);
}

}  // namespace
