// 发送 → 逐行发送… against a pseudo-terminal playing a board: the prompt seen before the first send, each
// line only after the prompt is back, a failure answer and a timeout named by line, fixed gaps from a
// file, stopping from the status bar, and a port that closes mid-run.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "LineSendRun.h"
#include "StatusItem.h"
#include "TFrmLineSend.h"
#include "TerminalFixture.h"

namespace {

class LineSendWindow : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open(pty);
    Receive(pty, "U-Boot 2023.01\r\n\r\n=> ");
    window->ActionLineSend->trigger();
    form = window->LineSendWindow();
  }

  // Plays the board: waits for the line and answers it.
  void Answer(const QByteArray& line, const QByteArray& answer) {
    EXPECT_EQ(ReadWhileRunning(pty, line.size()), line);
    ASSERT_TRUE(pty.Write(answer));
  }

  QString Memo() const { return window->Memo1->Text(); }

  TPty pty;
  TFrmLineSend* form = nullptr;
};

TEST_F(LineSendWindow, EachLineWaitsForThePromptAndAFailureNamesItsLine) {
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->edPrompt->text(), QStringLiteral("=> "));
  window->Memo2->setPlainText(QStringLiteral("setenv x 1\n\nprintenv x\nfoo\nversion"));
  form->btnStart->click();
  EXPECT_EQ(form->btnStart->text(), QStringLiteral("停止(&S)"));
  Answer("setenv x 1\r\n", "setenv x 1\r\n=");
  // Half a prompt is no prompt: nothing more goes out until the rest comes.
  ASSERT_TRUE(pty.Write("=> crc ==> 0\r\n"));
  ASSERT_TRUE(WaitFor([&] { return window->RxCount >= 48; }));
  EXPECT_EQ(window->LineSendItem->text(), QStringLiteral("逐行 1/4"));
  ASSERT_TRUE(pty.Write("=> "));
  Answer("printenv x\r\n", "printenv x\r\nx=1\r\n=> ");
  EXPECT_EQ(ReadWhileRunning(pty, 5), QByteArray("foo\r\n"));
  EXPECT_TRUE(window->LineSendItem->isVisible());
  EXPECT_EQ(window->LineSendItem->text(), QStringLiteral("逐行 3/4"));
  ASSERT_TRUE(pty.Write("foo\r\nUnknown command 'foo' - try 'help'\r\n=> "));
  ASSERT_TRUE(WaitFor([&] { return !window->LineSend->Running(); }));
  EXPECT_TRUE(Memo().contains(QStringLiteral(" 发送】 [逐行 1] setenv x 1\r\n")));
  EXPECT_TRUE(Memo().contains(QStringLiteral(" 发送】 [逐行 4] foo\r\n")));
  EXPECT_TRUE(
      Memo().contains(QStringLiteral(" 逐行发送】 逐行发送在第 4 行停止：设备回答 “Unknown command”")));
  EXPECT_FALSE(window->LineSendItem->isVisible());
  EXPECT_EQ(form->btnStart->text(), QStringLiteral("开始(&S)"));
  EXPECT_TRUE(form->lbStatus->text().startsWith(QStringLiteral("逐行发送在第 4 行停止")));
  // version never went out.
  ASSERT_TRUE(pty.Write("x"));
  ASSERT_TRUE(WaitFor([&] { return Memo().endsWith(QStringLiteral("收到】 x\r\n")); }));
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(0)).isEmpty());
}

TEST_F(LineSendWindow, NoPromptInTimeStopsAtThatLine) {
  window->Memo2->setPlainText(QStringLiteral("a\nb"));
  // Long enough for this side to answer line 1 on a loaded machine; line 2 then waits it out.
  form->seTimeout->setValue(2000);
  form->btnStart->click();
  Answer("a\r\n", "a\r\n=> ");
  Answer("b\r\n", "b\r\nbusy");
  ASSERT_TRUE(WaitFor([&] { return !window->LineSend->Running(); }));
  EXPECT_TRUE(Memo().contains(QStringLiteral("逐行发送在第 2 行停止：2000 ms 内没有等到提示符 “=> ”")));
}

TEST_F(LineSendWindow, AFileWithFixedGapsAndAStopFromTheStatusBar) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cmds.txt"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("AT\r\nATI\r\nAT+CSQ\r\n");
  file.close();
  form->edFile->setText(path);
  form->rbFile->setChecked(true);
  form->rbGap->setChecked(true);
  form->seGap->setValue(20);
  form->btnStart->click();
  EXPECT_EQ(ReadWhileRunning(pty, 17), QByteArray("AT\r\nATI\r\nAT+CSQ\r\n"));
  ASSERT_TRUE(WaitFor([&] { return !window->LineSend->Running(); }));
  EXPECT_TRUE(Memo().contains(QStringLiteral(" 逐行发送】 逐行发送完成：3 行")));

  // Long gaps, stopped after the first line by a click on the status bar.
  form->seGap->setValue(60000);
  form->btnStart->click();
  EXPECT_EQ(ReadWhileRunning(pty, 4), QByteArray("AT\r\n"));
  window->LineSendItem->click();
  EXPECT_FALSE(window->LineSend->Running());
  EXPECT_TRUE(Memo().contains(QStringLiteral("逐行发送已停止：发出了 1 行，共 3 行")));

  // A file that cannot be read says so, and nothing starts.
  form->edFile->setText(dir.filePath(QStringLiteral("missing.txt")));
  form->btnStart->click();
  EXPECT_FALSE(window->LineSend->Running());
  EXPECT_TRUE(form->lbStatus->text().startsWith(QStringLiteral("无法读取")))
      << form->lbStatus->text().toStdString();
}

TEST_F(LineSendWindow, ClosingThePortEndsARun) {
  window->Memo2->setPlainText(QStringLiteral("a\nb"));
  form->btnStart->click();
  EXPECT_EQ(ReadWhileRunning(pty, 3), QByteArray("a\r\n"));
  window->btnSwitch->click();
  EXPECT_FALSE(window->LineSend->Running());
  EXPECT_TRUE(Memo().contains(QStringLiteral("逐行发送在第 1 行停止")));
}

}  // namespace
