// The send file and the saved receive log, driven through the real window's buttons; message boxes and
// file dialogs are answered through the dialogs seam.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Dialogs.h"
#include "LogStamp.h"
#include "ReceiveMemo.h"
#include "TFrmMain.h"

namespace {

struct Shown {
  QMessageBox::Icon icon;
  QString title;
  QString text;
};

QString Reason(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    saved = Dialogs();
    savedClock = LogClock();
    LogClock() = [] { return QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9)); };
    Dialogs().MessageBox = [this](QWidget*, QMessageBox::Icon icon, const QString& title,
                                  const QString& text) {
      boxes.push_back({icon, title, text});
    };
    Dialogs().OpenFileName = [this](QWidget*) { return pickedFile; };
    Dialogs().ExistingDirectory = [this](QWidget*, const QString& title) {
      pickerTitle = title;
      return pickedFolder;
    };
    ASSERT_TRUE(temp.isValid());
    window = std::make_unique<TFrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void TearDown() override {
    window.reset();
    Dialogs() = saved;
    LogClock() = savedClock;
  }

  QString Path(const QString& name) const { return temp.path() + u'/' + name; }

  // The logs a save left in `folder`.
  static QStringList Logs(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("Rec*.txt")}, QDir::Files);
  }

  TDialogs saved;
  std::function<QDateTime()> savedClock;
  std::vector<Shown> boxes;
  QString pickedFile;
  QString pickedFolder;
  QString pickerTitle;
  QTemporaryDir temp;
  std::unique_ptr<TFrmMain> window;
};

TEST_F(FilesTest, SaveWritesTheReceiveAreaAndConfirms) {
  const QString folder = Path(QStringLiteral("logs/"));
  window->edPath->setText(folder);
  window->Memo1->AppendLine(QStringLiteral("【2018-08-08 14:05:09 收到】 AB"));
  window->Memo1->AppendLine(QStringLiteral("【2018-08-08 14:05:10 收到】 1\n2"));
  window->Memo1->AppendLine(QStringLiteral("【2018-08-08 14:05:11 发送】 AT"));

  window->Button8->click();

  // The missing folder was made; the name has seconds before minutes.
  const QString name = folder + QStringLiteral("Rec180808140905.txt");
  EXPECT_EQ(Logs(folder), QStringList{QStringLiteral("Rec180808140905.txt")});
  EXPECT_EQ(ReadAll(name), QByteArray("【2018-08-08 14:05:09 收到】 AB\r\n"
                                      "【2018-08-08 14:05:10 收到】 1\r\n2\r\n"
                                      "【2018-08-08 14:05:11 发送】 AT\r\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes[0].title, QStringLiteral("信息"));
  EXPECT_EQ(boxes[0].text, name + QStringLiteral("\r\r\t已保存"));
}

// Two saves within one second share a name: the second replaces the first entirely.
TEST_F(FilesTest, SaveOverwritesALogOfTheSameName) {
  window->edPath->setText(temp.path() + u'/');
  const QString name = Path(QStringLiteral("Rec180808140905.txt"));
  WriteFile(name, QByteArray(4096, 'z'));
  window->Memo1->AppendLine(QStringLiteral("short"));
  window->Button8->click();
  EXPECT_EQ(ReadAll(name), QByteArray("short\r\n"));
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(FilesTest, EmptyAreaSavesAnEmptyFileAndConfirms) {
  window->edPath->setText(temp.path() + u'/');
  window->Button8->click();
  const QStringList logs = Logs(temp.path());
  ASSERT_EQ(logs.size(), 1);
  EXPECT_EQ(QFileInfo(Path(logs.front())).size(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
}

// A folder that cannot be made (under a regular file, or two levels deep) is reported only as the
// file's failure, with the full path and the system's reason; nothing is confirmed.
TEST_F(FilesTest, UnwritableFolderReportsTheErrorAndDoesNotConfirm) {
  WriteFile(Path(QStringLiteral("plain")), "x");
  const std::pair<QString, int> cases[] = {
      {Path(QStringLiteral("plain/logs/")), ENOTDIR},
      {Path(QStringLiteral("one/two/")), ENOENT},
  };
  for (const auto& [folder, error] : cases) {
    boxes.clear();
    window->edPath->setText(folder);
    window->Button8->click();
    ASSERT_EQ(boxes.size(), 1u) << folder.toStdString();
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(folder + QStringLiteral("Rec"))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(Reason(error))) << boxes[0].text.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("one"))));
}

// Stands in for a full disk: writes past `bytes` fail with EFBIG while it lives.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = nullptr;
};

// A write that stops short is an error with its reason, never a confirmed save.
TEST_F(FilesTest, ShortWriteReportsTheErrorAndDoesNotConfirm) {
  window->edPath->setText(temp.path() + u'/');
  window->Memo1->AppendLine(QString(100, u'x'));
  {
    const TFileSizeLimit limit(10);
    window->Button8->click();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(boxes[0].text.contains(temp.path() + QStringLiteral("/Rec"))) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains(Reason(EFBIG))) << boxes[0].text.toStdString();
}

TEST_F(FilesTest, OpenDialogNamesTheSendFile) {
  pickedFile.clear();
  window->Button3->click();
  EXPECT_EQ(window->edSendFile->text(), QStringLiteral("还没有选择文件"));
  pickedFile = Path(QStringLiteral("cmds.txt"));
  window->Button3->click();
  EXPECT_EQ(window->edSendFile->text(), pickedFile);
}

// The line rules themselves are tested on the pure function; this is the window's side of them.
TEST_F(FilesTest, LoadReplacesTheSendBox) {
  window->Memo2->setPlainText(QStringLiteral("old"));
  const QString name = Path(QStringLiteral("cmds.txt"));
  WriteFile(name, QByteArray("AT\r\nATI\n\rATZ\0junk", 17));
  window->edSendFile->setText(name);
  window->Button4->click();
  EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("AT\nATI\n\nATZ\n"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FilesTest, LoadIgnoresWhatIsNotAFile) {
  QDir(temp.path()).mkdir(QStringLiteral("folder"));
  for (const QString& name : {QStringLiteral("还没有选择文件"), Path(QStringLiteral("missing.txt")),
                              Path(QStringLiteral("folder")), QStringLiteral("/dev/null")}) {
    window->Memo2->setPlainText(QStringLiteral("kept"));
    window->edSendFile->setText(name);
    window->Button4->click();
    EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("kept")) << name.toStdString();
  }
  EXPECT_TRUE(boxes.empty());
}

// A file that exists but cannot be read reaches the default handler; the send box keeps its text.
// Root reads past file modes, so the kernel's own unreadable files stand in.
TEST_F(FilesTest, UnreadableFileLeavesTheSendBoxUnchanged) {
  std::vector<std::pair<QString, int>> cases{{QStringLiteral("/proc/self/mem"), EIO}};
  if (QFileInfo(QStringLiteral("/proc/sys/vm/compact_memory")).isFile()) {
    cases.emplace_back(QStringLiteral("/proc/sys/vm/compact_memory"), EACCES);  // write-only, even for root
  }
  for (const auto& [name, error] : cases) {
    boxes.clear();
    window->Memo2->setPlainText(QStringLiteral("kept"));
    window->edSendFile->setText(name);
    window->Button4->click();
    EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("kept")) << name.toStdString();
    ASSERT_EQ(boxes.size(), 1u) << name.toStdString();
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(name)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(Reason(error))) << boxes[0].text.toStdString();
  }
}

TEST_F(FilesTest, FolderPickerSetsTheSaveFolder) {
  const QString start = window->edPath->text();
  const std::pair<QString, QString> cases[] = {
      {QString(), start},  // cancelled
      {QStringLiteral("/var/log"), QStringLiteral("/var/log/")},
      {QStringLiteral("/"), QStringLiteral("/")},
  };
  for (const auto& [picked, shown] : cases) {
    pickedFolder = picked;
    window->Button9->click();
    EXPECT_EQ(window->edPath->text(), shown) << picked.toStdString();
  }
  EXPECT_EQ(pickerTitle, QStringLiteral("请选择要保存接收数据的目录"));
}

}  // namespace
