// A real board console in the log view: U-Boot on QEMU (qemu_arm), its serial line on a pseudo-terminal.
// QEMU starts halted and is released once the window has the port open (and the line raw), so nothing
// of the boot is lost. With stamps by line, the countdown is one row with its backspaces applied, a key
// sent stops it, and the saved text keeps the backspaces as they came.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "StampMenu.h"
#include "TerminalFixture.h"

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

const QString kBios = QStringLiteral("/usr/lib/u-boot/qemu_arm/u-boot.bin");

class UBootLog : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (!QFile::exists(kBios) ||
        QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm")).isEmpty()) {
      GTEST_SKIP() << "needs Debian's u-boot-qemu and qemu-system-arm";
    }
    qmp = temp.path() + QStringLiteral("/qmp");
    qemu.setProgram(QStringLiteral("qemu-system-arm"));
    qemu.setArguments({"-M", "virt", "-nographic", "-bios", kBios, "-net", "none", "-S", "-chardev",
                       "pty,id=s0", "-serial", "chardev:s0", "-monitor", "none", "-qmp",
                       QStringLiteral("unix:%1,server=on,wait=off").arg(qmp)});
    qemu.setProcessChannelMode(QProcess::MergedChannels);
    qemu.start();
    QByteArray said;
    // "char device redirected to /dev/pts/5 (label s0)"
    ASSERT_TRUE(WaitFor(
        [&] {
          said += qemu.readAll();
          return said.contains("(label s0)");
        },
        30000))
        << said.constData();
    const qsizetype from = said.indexOf("/dev/");
    path = QString::fromLocal8Bit(said.mid(from, said.indexOf(' ', from) - from));
  }

  void TearDown() override {
    if (qemu.state() != QProcess::NotRunning) {
      qemu.kill();
      qemu.waitForFinished(10000);
    }
    TerminalTest::TearDown();
  }

  // Releases the halted machine through its QMP socket (which may appear a moment after the pty).
  bool Continue() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = qmp.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(),
                std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
    bool ok = WaitFor(
        [&] { return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; }, 30000);
    const auto line = [&] {  // one JSON line, within the deadline
      QByteArray text;
      char c = 0;
      while (!text.endsWith('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0 || ::read(fd, &c, 1) != 1) {
          return QByteArray();
        }
        text += c;
      }
      return text;
    };
    const auto ask = [&](const char* command) {
      if (::write(fd, command, std::strlen(command)) != static_cast<ssize_t>(std::strlen(command))) {
        return false;
      }
      for (QByteArray answer = line(); !answer.isEmpty(); answer = line()) {
        if (answer.contains("\"return\"")) {
          return true;  // events that come first are passed over
        }
      }
      return false;
    };
    ok = ok && line().contains("QMP") && ask("{\"execute\":\"qmp_capabilities\"}\n") &&
         ask("{\"execute\":\"cont\"}\n");
    ::close(fd);
    return ok;
  }

  // Everything the area shows, its rows joined by line feeds.
  QString Shown() const {
    QStringList rows;
    const TReceiveStore& store = window->Memo1->Store();
    for (qint64 i = 0; i < store.ParagraphCount(); ++i) {
      rows.append(store.Paragraph(i).toString());
    }
    return rows.join(u'\n');
  }

  QTemporaryDir temp;
  QString qmp;
  QString path;
  QProcess qemu;
};

TEST_F(UBootLog, TheCountdownIsOneRowWithItsBackspacesAppliedAndAKeyStopsIt) {
  window->StampChoice->Select(TStampMenu::TForm::LineMillis);
  window->ComboBox1->setEditText(path);
  window->btnSwitch->click();
  ASSERT_TRUE(window->PortOpen);
  ASSERT_TRUE(Continue());
  ASSERT_TRUE(
      WaitFor([&] { return Shown().contains(QStringLiteral("Hit any key to stop autoboot:")); }, 60000))
      << Shown().toStdString();
  window->Memo2->setPlainText(QStringLiteral(" "));
  window->btnSend->click();
  ASSERT_TRUE(WaitFor([&] { return Shown().contains(QStringLiteral("收到】 => ")); }, 60000))
      << Shown().toStdString();

  const QStringList rows = Shown().split(u'\n');
  const QStringList countdown = rows.filter(QStringLiteral("Hit any key to stop autoboot"));
  ASSERT_EQ(countdown.size(), 1) << Shown().toStdString();
  EXPECT_FALSE(countdown.first().contains(QChar(u'\b')));
  EXPECT_TRUE(countdown.first().contains(QRegularExpression(QStringLiteral("autoboot: +\\d $"))))
      << countdown.first().toStdString();
  // The log keeps what U-Boot sent; its backspaces applied by hand give the row shown.
  const QStringList saved =
      window->Memo1->Text().split(QStringLiteral("\r\n")).filter(QStringLiteral("autoboot"));
  ASSERT_EQ(saved.size(), 1);
  QString applied;
  for (const QChar c : saved.first()) {
    if (c == u'\b') {
      applied.chop(1);
    } else {
      applied += c;
    }
  }
  EXPECT_EQ(applied, countdown.first());
}

}  // namespace
