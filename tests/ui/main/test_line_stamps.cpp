// 设置 → 时间戳 on the real window: stamps to the millisecond on 收到 and 发送 rows, and stamps by line: a
// line in two blocks is one row with the stamp of its first byte, an unfinished line grows, backspaces
// reach into it, and the saved log and text capture hold the rows as shown.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CaptureControl.h"
#include "StampMenu.h"
#include "TerminalFixture.h"

namespace {

class LineStamps : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    LogClock() = [this] { return now; };
    Open(pty);
  }
  void TearDown() override {
    window->StampChoice->Select(TStampMenu::TForm::BlockSeconds);  // remembered: leave it as it was
    TerminalTest::TearDown();
  }

  QString MsStamp() const { return FormatLogStamp(now, LocaleTimeSeparator(QLocale()), true); }

  QStringList Rows() const {
    QString text = window->Memo1->Text();
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
  }

  QDateTime now = QDateTime(QDate(2018, 8, 8), QTime(14, 5, 9, 250));
  TPty pty;
};

TEST_F(LineStamps, BlocksToTheMillisecondOnReceivedAndSentRows) {
  window->StampChoice->Select(TStampMenu::TForm::BlockMillis);
  Receive(pty, "reply");
  const QString received = MsStamp();
  now = now.addMSecs(37);
  window->Memo2->setPlainText(QStringLiteral("AT"));
  window->btnSend->click();
  EXPECT_EQ(Rows(), (QStringList{received + QStringLiteral(" 收到】 reply"),
                                 MsStamp() + QStringLiteral(" 发送】 AT")}));
  EXPECT_TRUE(received.endsWith(QStringLiteral(".250")));
}

TEST_F(LineStamps, ByLineALineInSeveralBlocksIsOneRowStampedAtItsFirstByte) {
  window->StampChoice->Select(TStampMenu::TForm::LineMillis);
  const QString first = MsStamp();
  Receive(pty, "U-Boot 2023");
  EXPECT_EQ(Rows(), QStringList{first + QStringLiteral(" 收到】 U-Boot 2023")});  // shown as it grows
  now = now.addMSecs(100);
  Receive(pty, ".01\r\nnext li");
  const QString second = MsStamp();
  now = now.addMSecs(250);
  Receive(pty, "ne\r");
  Receive(pty, "\n");  // the LF of that CR LF ends no further line
  EXPECT_EQ(Rows(), (QStringList{first + QStringLiteral(" 收到】 U-Boot 2023.01"),
                                 second + QStringLiteral(" 收到】 next line")}));
  EXPECT_EQ(window->Memo1->VisibleRows().size(), 2);
}

TEST_F(LineStamps, ByLineAPeerTypingIsOneRowAndBackspacesReachIntoIt) {
  window->StampChoice->Select(TStampMenu::TForm::LineMillis);
  const QString stamp = MsStamp();
  for (const char* key : {"l", "s", "x", "\b", " -l"}) {
    Receive(pty, key);
    now = now.addMSecs(250);
  }
  Receive(pty, "\r\nHit any key to stop autoboot:  2 ");
  const QString countdown = MsStamp();
  now = now.addMSecs(1000);
  Receive(pty, "\b\b\b 1 ");  // as U-Boot counts down
  EXPECT_EQ(window->Memo1->VisibleRows(),
            (QStringList{stamp + QStringLiteral(" 收到】 ls -l"),
                         countdown + QStringLiteral(" 收到】 Hit any key to stop autoboot:  1 ")}));
  // The saved log keeps what arrived.
  EXPECT_EQ(Rows().first(), stamp + QStringLiteral(" 收到】 lsx\b -l"));
  // A backspace never takes the stamp, and a selection over what it takes back shrinks with it.
  window->Memo1->SelectAll();
  Receive(pty, QByteArray(80, '\b'));
  EXPECT_TRUE(window->Memo1->SelectedText().endsWith(countdown + QStringLiteral(" 收到】 ")));
  EXPECT_EQ(window->Memo1->VisibleRows().last(), countdown + QStringLiteral(" 收到】 "));
}

TEST_F(LineStamps, ASendBetweenEndsTheRowAndColoursCarryOn) {
  window->StampChoice->Select(TStampMenu::TForm::LineMillis);
  Receive(pty, "=> ");
  window->Memo2->setPlainText(QStringLiteral("version"));
  window->btnSend->click();
  now = now.addMSecs(5);
  Receive(pty, "\x1b[31mU-Boot\x1b[0m\r\n");
  const QString s = MsStamp();
  EXPECT_EQ(window->Memo1->VisibleRows().last(), s + QStringLiteral(" 收到】 U-Boot"));
  EXPECT_EQ(Rows().size(), 3);
  EXPECT_EQ(Rows().last(), s + QStringLiteral(" 收到】 \x1b[31mU-Boot\x1b[0m"));  // saved as received
}

TEST_F(LineStamps, TheSavedLogAndTextCaptureHoldTheRowsAsShown) {
  window->StampChoice->Select(TStampMenu::TForm::LineMillis);
  QTemporaryDir temp;
  window->edPath->setText(temp.path() + u'/');
  window->findChild<QAction*>(QStringLiteral("ActionCapture"))->trigger();
  ASSERT_TRUE(window->Capture->Active());
  const QString s = MsStamp();
  Receive(pty, "one ");
  Receive(pty, "line\r\nopen");
  const QByteArray line = (s + QStringLiteral(" 收到】 one line\r\n")).toLocal8Bit();
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  const auto only = [&](const QString& prefix) {
    const QStringList files = QDir(temp.path()).entryList({prefix + u'*'}, QDir::Files);
    return files.size() == 1 ? temp.path() + u'/' + files.first() : QString();
  };
  // The capture writes a line once it ends; the saved log has the open line as it stands.
  EXPECT_TRUE(WaitFor([&] { return read(only(QStringLiteral("Cap"))) == line; }));
  window->Capture->Stop();
  window->Button8->click();
  EXPECT_EQ(read(only(QStringLiteral("Rec"))), line + (s + QStringLiteral(" 收到】 open\r\n")).toLocal8Bit());
}

}  // namespace
