// Scripts (工具 → 脚本) against a pseudo-terminal: the API (send, sendHex, expect, readLine, wait, log,
// port), stopping an endless loop and a waiting expect, a script that throws or times out (its message
// and line in the log), the port closing under a script, and the bounded feed.
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <iostream>

#include "ScriptRunner.h"
#include "TFrmScript.h"
#include "TerminalFixture.h"

namespace {

// Runs scripts in the script window while the test plays the board on the other end of a
// pseudo-terminal. Run() starts a script through the form's button, the Finished signal fills the
// finished list, and Ended() waits for that, after which the tests look at the memo and the script
// log. The last test needs no window and drives TScriptFeed directly.
class ScriptWindow : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open(pty);
    form = window->ScriptWindow();
    QObject::connect(window->Scripts, &TScriptRunner::Finished, [this](bool ok, const QString& message) {
      finished.push_back({ok, message});
    });
  }

  void Run(const QString& code) {
    // Cleared before the click, so that finished[0] belongs to this run even if it ends at once.
    finished.clear();
    form->edCode->setPlainText(code);
    form->btnRun->click();
    ASSERT_TRUE(window->Scripts->Running()) << form->edLog->toPlainText().toStdString();
  }

  bool Ended() {
    return WaitFor([&] { return !finished.empty(); });
  }

  TPty pty;
  TFrmScript* form = nullptr;
  std::vector<std::pair<bool, QString>> finished;
};

TEST_F(ScriptWindow, TheApiTalksToTheBoard) {
  Run(
      QStringLiteral("log('port ' + port.baud + ' ' + port.dataBits);\n"
                     "send('AT\\r');\n"
                     "var ok = expect('OK', 3000);\n"
                     "readLine(1000);\n"
                     "log('got ' + ok + ', then ' + readLine(3000));\n"
                     "var m = expect(/CSQ: (\\d+)/, 3000);\n"
                     "log('signal ' + m);\n"
                     "log('rest ' + readLine(1000));\n"
                     "send([1, 2, 255]); sendHex('0a 0B');\n"
                     "log('none ' + readLine(10));\n"
                     "wait(10);"));
  EXPECT_EQ(ReadWhileRunning(pty, 3), QByteArray("AT\r"));
  // OK is split over two blocks, so expect() must join them. The first readLine() takes what is
  // left of the OK line, the second "hello board". The regex match then uses up "CSQ: 17" and
  // returns all of it, not just the captured 17, leaving ",99" for the next readLine().
  ASSERT_TRUE(pty.Write("AT\r\r\nO"));
  ASSERT_TRUE(pty.Write("K\r\nhello board\r\n+CSQ: 17,99\r\n"));
  // Three bytes from send() with an array and two from sendHex(), which takes digits in either
  // case. Nothing more is written, so the following readLine(10) times out and gives null.
  EXPECT_EQ(ReadWhileRunning(pty, 5).toHex(' '), QByteArray("01 02 ff 0a 0b"));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(finished[0], std::make_pair(true, QStringLiteral("脚本运行完毕")));
  const QString memo = window->Memo1->Text();
  for (const QString& line :
       {QStringLiteral(" 脚本】 port 115200 8\r\n"), QStringLiteral(" 脚本】 got OK, then hello board\r\n"),
        QStringLiteral(" 脚本】 signal CSQ: 17\r\n"), QStringLiteral(" 脚本】 none null\r\n"),
        QStringLiteral(" 脚本】 rest ,99\r\n"), QStringLiteral(" 发送】 [脚本] AT\r"),
        QStringLiteral(" 发送】 [脚本] 01 02 FF\r\n")}) {
    EXPECT_TRUE(memo.contains(line)) << line.toStdString() << "\n" << memo.toStdString();
  }
  EXPECT_TRUE(form->edLog->toPlainText().contains(QStringLiteral("got OK, then hello board")));
}

TEST_F(ScriptWindow, AnEndlessLoopAndAWaitingExpectStopAtOnce) {
  // One script keeps the engine busy, one blocks waiting for data and one sleeps; a stop has to
  // break into each.
  for (const QString& code : {QStringLiteral("var i = 0;\nwhile (true) { i++; }"),
                              QStringLiteral("expect('never', 600000);"), QStringLiteral("wait(600000);")}) {
    Run(code);
    // Let it get going: the board's reply to nothing is a block the script never looks for.
    Receive(pty, "x");
    QElapsedTimer clock;
    clock.start();
    // The same button stops a running script, and its text returns to the run label afterwards.
    form->btnRun->click();
    ASSERT_TRUE(WaitFor([&] { return !finished.empty(); }, 2000)) << code.toStdString();
    std::cout << "stopped in " << clock.elapsed() << " ms: " << code.toStdString() << "\n";
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(finished[0], std::make_pair(false, QStringLiteral("脚本已停止")));
    EXPECT_EQ(form->btnRun->text(), QStringLiteral("运行(&R)"));
  }
}

TEST_F(ScriptWindow, AThrowAndATimeoutNameTheirLine) {
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"var a = 1;\n\nthrow new Error('boom');", "第 3 行：Error: boom"},
      {"log('a');\nexpect('=> ', 50);", "第 2 行：Error: expect：50 ms 内没有等到 “=> ”"},
      {"var x = ;", "第 1 行：SyntaxError: "},
      {"try { expect('x', 20); } catch (e) { log('caught'); }", "脚本运行完毕"},
  };
  for (const auto& c : cases) {
    Run(QString::fromUtf8(c.code));
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(finished[0].second.startsWith(QString::fromUtf8(c.message)))
        << finished[0].second.toStdString();
    EXPECT_TRUE(form->edLog->toPlainText().contains(finished[0].second));
  }
}

TEST_F(ScriptWindow, ClosingThePortStopsTheScript) {
  Run(QStringLiteral("expect('never', 600000);"));
  window->btnSwitch->click();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(finished[0], std::make_pair(false, QStringLiteral("串口已关闭，脚本已停止")));
  // A script needs the port.
  form->btnRun->click();
  EXPECT_FALSE(window->Scripts->Running());
  EXPECT_TRUE(form->edLog->toPlainText().endsWith(QStringLiteral("没有运行：请先打开串口")));
}

TEST(ScriptFeed, BoundedTheOldestGoesAndIsCounted) {
  TScriptFeed feed;
  feed.Append(QString(TScriptFeed::kMaxChars, u'a'));
  // Four characters over the limit push out the four oldest. TakeDropped() also resets the count,
  // so a second call gives 0.
  feed.Append(QStringLiteral("bcd\n"));
  EXPECT_EQ(feed.TakeDropped(), 4);
  EXPECT_EQ(feed.TakeDropped(), 0);
  QString out;
  // A matcher returns how many characters to use up, or -1 to go on waiting. Here it uses up
  // everything through the line end, so the second Take() finds the feed empty and times out.
  const auto line = [](const QString& text, QString* o) -> qsizetype {
    const qsizetype at = text.indexOf(u'\n');
    if (at >= 0) {
      *o = text.right(4);
    }
    return at < 0 ? -1 : at + 1;
  };
  EXPECT_EQ(feed.Take(line, 0, &out), TScriptFeed::TWait::Found);
  EXPECT_EQ(out, QStringLiteral("bcd\n"));
  EXPECT_EQ(feed.Take(line, 0, &out), TScriptFeed::TWait::TimedOut);
  feed.Stop();
  // After Stop() neither call waits out its 600000 ms; both return at once.
  EXPECT_EQ(feed.Take(line, 600000, &out), TScriptFeed::TWait::Stopped);
  EXPECT_FALSE(feed.Sleep(600000));
}

}  // namespace
