// U-Boot on QEMU through the terminal view, typed at as a developer types at a board: a key stops the
// autoboot countdown (drawn with its backspaces applied), Enter runs a command once, Tab completes a
// command, the whole of `help` stays in the scrollback, and Ctrl+C interrupts `sleep`.
#include <QRegularExpression>
#include <QTest>

#include "TerminalFixture.h"
#include "TerminalMenu.h"
#include "TerminalView.h"
#include "UBootQemu.h"

namespace {

class UBootTerminal : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (!TUBootQemu::Available()) {
      GTEST_SKIP() << "needs Debian's u-boot-qemu and qemu-system-arm";
    }
    window->TerminalChoice->ShowTerminal(true);
    QString said;
    const QString path = board.Start(&said);
    ASSERT_FALSE(path.isEmpty()) << said.toStdString();
    window->ComboBox1->setEditText(path);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
    ASSERT_TRUE(board.Continue());
    ASSERT_TRUE(
        WaitFor([&] { return Text().contains(QStringLiteral("Hit any key to stop autoboot:")); }, 60000))
        << Text().toStdString();
    QTest::keyClick(&View(), Qt::Key_Space);
    ASSERT_TRUE(WaitForPrompts(1)) << Text().toStdString();
  }

  void TearDown() override {
    if (window) {
      window->TerminalChoice->ShowTerminal(false);  // remembered: leave it as it was
    }
    TerminalTest::TearDown();
  }

  TTerminalView& View() { return *window->Terminal; }
  QString Text() const { return window->Terminal->Screen().Text(); }
  QStringList Lines() const { return Text().split(u'\n'); }

  // U-Boot's prompt, at the start of a line (crc32 prints "==>").
  qsizetype Prompts() const {
    return Lines().filter(QRegularExpression(QStringLiteral("^=> "))).size() +
           Lines().filter(QRegularExpression(QStringLiteral("^=>$"))).size();
  }
  bool WaitForPrompts(qsizetype count) {
    return WaitFor([&] { return Prompts() >= count; }, 30000);
  }

  // Types a command and Enter; waits for the prompt after it.
  void Run(const QString& command) {
    const qsizetype before = Prompts();
    QTest::keyClicks(&View(), command);
    QTest::keyClick(&View(), Qt::Key_Return);
    ASSERT_TRUE(WaitForPrompts(before + 1)) << Text().toStdString();
  }

  TUBootQemu board;
};

TEST_F(UBootTerminal, AKeyStopsTheCountdownAndEnterRunsACommandOnce) {
  const QStringList countdown = Lines().filter(QStringLiteral("Hit any key to stop autoboot"));
  ASSERT_EQ(countdown.size(), 1) << Text().toStdString();
  // The countdown's backspaces move the cursor back: one number is left, nothing of the others.
  EXPECT_TRUE(countdown.first().contains(QRegularExpression(QStringLiteral("autoboot: +\\d$"))))
      << countdown.first().toStdString();

  Run(QStringLiteral("version"));
  Run(QStringLiteral("echo done-mark"));
  // With Enter as CR, U-Boot sees one Enter: a second (LF) would repeat the command on an empty line.
  EXPECT_EQ(Lines().filter(QStringLiteral("GNU ld")).size(), 1) << Text().toStdString();
  EXPECT_EQ(Lines().filter(QRegularExpression(QStringLiteral("^=> version$"))).size(), 1);
  EXPECT_EQ(Lines().filter(QRegularExpression(QStringLiteral("^done-mark$"))).size(), 1);

  // Tab completes the command's name on the board's own line.
  QTest::keyClicks(&View(), QStringLiteral("vers"));
  QTest::keyClick(&View(), Qt::Key_Tab);
  ASSERT_TRUE(WaitFor(
      [&] {
        return Lines().contains(QStringLiteral("=> version")) &&
               Lines().filter(QRegularExpression(QStringLiteral("^=> version$"))).size() == 2;
      },
      30000))
      << Text().toStdString();
  const qsizetype before = Prompts();
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_TRUE(WaitForPrompts(before + 1)) << Text().toStdString();
  EXPECT_EQ(Lines().filter(QStringLiteral("GNU ld")).size(), 2) << Text().toStdString();
  // Nothing typed became a line of the log.
  EXPECT_TRUE(window->Memo1->Text().isEmpty());
}

TEST_F(UBootTerminal, HelpStaysWholeInTheScrollbackAndCtrlCInterruptsSleep) {
  Run(QStringLiteral("help"));
  const QStringList lines = Lines();
  const qsizetype first = lines.indexOf(QStringLiteral("=> help"));
  ASSERT_GE(first, 0);
  const QStringList help = lines.mid(first + 1);
  // Far more lines than the screen has rows, every one kept, in order, from the first to the last.
  EXPECT_GT(help.size(), window->Terminal->Screen().Rows() + 20);
  ASSERT_TRUE(help.first().startsWith(QStringLiteral("?"))) << help.first().toStdString();
  const qsizetype base = help.indexOf(QRegularExpression(QStringLiteral("base +- .*")));
  const qsizetype version = help.indexOf(QRegularExpression(QStringLiteral("version +- .*")));
  EXPECT_GE(base, 1);
  EXPECT_GT(version, base);
  EXPECT_GT(window->Terminal->Screen().ScrollbackSize(), 0u);

  // Ctrl+C while `sleep 5` runs: the command fails (hush's $? is 1), where a sleep left alone gives 0.
  QTest::keyClicks(&View(), QStringLiteral("sleep 5"));
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor(
      [&] {
        return Lines().filter(QRegularExpression(QStringLiteral("^=> sleep 5$"))).size() == 1 &&
               window->Terminal->Screen().CursorColumn() == 0;
      },
      30000));
  const qsizetype prompts = Prompts();
  QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(WaitForPrompts(prompts + 1)) << Text().toStdString();
  Run(QStringLiteral("echo rc=$?"));
  EXPECT_EQ(Lines().filter(QRegularExpression(QStringLiteral("^rc=1$"))).size(), 1) << Text().toStdString();
}

}  // namespace
