// Bad device paths through the real window: each open that cannot work says why in the default handler's
// box, leaves the window closed and what it shows untouched, and the next good port opens as usual. A
// path with spaces and non-ASCII characters is an ordinary port.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>

#include "Application.h"
#include "TComm.h"
#include "TerminalFixture.h"

namespace {

QString SystemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Holds a descriptor for as long as a case needs it.
class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

class PortFaults : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    ASSERT_TRUE(temp.isValid());
  }

  // The window as a failed open must leave it.
  void ExpectClosed() const {
    EXPECT_FALSE(window->PortOpen);
    EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("打开串口"));
    EXPECT_TRUE(window->ComboBox1->isEnabled());
    EXPECT_FALSE(window->btnSend->isEnabled());
    EXPECT_TRUE(window->ImageOff->isVisibleTo(window.get()));
  }

  // A round trip through the window on a good port: one block in, the send box out.
  void ExpectWorks(const QString& path, TPty& pty) {
    window->ComboBox1->setEditText(path);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen) << path.toStdString();
    Receive(pty, "ping");
    window->Memo2->setPlainText(QStringLiteral("pong"));
    window->btnSend->click();
    EXPECT_EQ(pty.Read(4), QByteArray("pong"));
    window->btnSwitch->click();
    EXPECT_FALSE(window->PortOpen);
  }

  QTemporaryDir temp;
};

TEST_F(PortFaults, APortThatCannotBeOpenedSaysWhyAndKeepsWhatIsShown) {
  TPty held;
  TComm otherProgram;
  otherProgram.SetCommName(held.SlavePath());
  otherProgram.OpenPort();
  TPty locked;
  const TFd lockHolder(::open(QFile::encodeName(locked.SlavePath()).constData(), O_RDWR | O_NOCTTY));
  ASSERT_EQ(::flock(lockHolder.Get(), LOCK_EX | LOCK_NB), 0);
  QFile plain(temp.filePath(QStringLiteral("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  ASSERT_EQ(::mkfifo(QFile::encodeName(temp.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);

  // The first line is the component's message; where the system names a reason, it follows on a second.
  const QString cannotOpen = QStringLiteral("Error opening serial port.");
  const QString inUse =
      cannotOpen + QStringLiteral("\n串口正被其他程序使用（") + SystemText(EWOULDBLOCK) + u'）';
  const QString missing = cannotOpen + QStringLiteral("\n设备不存在（") + SystemText(ENOENT) + u'）';
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {temp.filePath(QStringLiteral("no such port")), missing},
      {temp.path(), cannotOpen + u'\n' + SystemText(EISDIR)},
      {QStringLiteral("/dev/null"), QStringLiteral("Cannot setup comm buffer.")},
      {plain.fileName(), QStringLiteral("File handle is not a comm handle ")},
      {temp.filePath(QStringLiteral("fifo")), QStringLiteral("File handle is not a comm handle ")},
      {held.SlavePath(), ::geteuid() == 0 ? inUse
                                          : cannotOpen + QStringLiteral("\n串口正被其他程序使用（") +
                                                SystemText(EBUSY) + u'）'},
      {locked.SlavePath(), inUse},
      {QString(), missing},
  };
  window->Memo1->AppendLine(QStringLiteral("【2018-08-08 14:05:09 收到】 shown before"));
  window->Memo2->setPlainText(QStringLiteral("typed before"));
  const QString shown = window->Memo1->Text();

  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    boxes.clear();
    window->ComboBox1->setEditText(c.path);
    window->btnSwitch->click();
    ExpectClosed();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].title, QString::fromUtf8(kApplicationTitle));
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(window->Memo1->Text(), shown);
    EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("typed before"));
    EXPECT_EQ(window->RxCount, 0);
  }

  // Nothing was left half-open: a good port works, and so do the held ones once they are let go.
  TPty good;
  ExpectWorks(good.SlavePath(), good);
  otherProgram.ClosePort();
  ExpectWorks(held.SlavePath(), held);
}

TEST_F(PortFaults, APathWithSpacesAndNonAsciiCharactersIsAnOrdinaryPort) {
  TPty pty;
  const QString folder = temp.filePath(QStringLiteral("my ports"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString link = folder + QStringLiteral("/串口 ü 1");
  ASSERT_TRUE(QFile::link(pty.SlavePath(), link));
  ExpectWorks(link, pty);
  EXPECT_TRUE(boxes.empty());
  ExpectWorks(link, pty);
}

}  // namespace
