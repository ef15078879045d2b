// Against U-Boot on QEMU: an auto-reply rule stops autoboot, 逐行发送 waits for "=> " after each line and
// stops at "Unknown command" on the right line, and the U-Boot example script runs to the end.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "AutoReplyEngine.h"
#include "LineSendRun.h"
#include "QemuUboot.h"
#include "ScriptRunner.h"
#include "TFrmAutoReply.h"
#include "TFrmLineSend.h"
#include "TFrmScript.h"
#include "TerminalFixture.h"

namespace {

// Runs the terminal window against a U-Boot guest in an emulator, connected through a console
// device that the window opens like a serial port. Each test follows one order: the fixture starts
// the emulator and opens its console, the test arms whatever must answer the boot, and only then
// calls Release(). Checks poll the receive area's text with WaitFor, because output arrives while
// the event loop runs.
constexpr int kBootMs = 60000;

class UbootOnQemu : public TerminalTest {
 protected:
  void SetUp() override {
    if (!TQemuUboot::Available()) {
      GTEST_SKIP() << "needs qemu-system-arm and u-boot-qemu";
    }
    // Must come before the base SetUp, so that rules left on disk by an earlier run cannot answer
    // the boot.
    QFile::remove(AutoReplyPath());
    TerminalTest::SetUp();
    const QString console = qemu.Start();
    ASSERT_FALSE(console.isEmpty());
    window->ComboBox1->setEditText(console);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
  }
  void TearDown() override {
    // TearDown runs even after a skip in SetUp, when the base class has not made a window yet.
    if (window) {
      TerminalTest::TearDown();
    }
    QFile::remove(AutoReplyPath());
  }

  // Call before Release(), or the countdown could pass unanswered. The ending is None so that the
  // single space is the whole reply, and once keeps the rule from firing again.
  void StopAutobootByRule() {
    TAutoReplyRule rule;
    rule.name = QStringLiteral("停止自动启动");
    rule.pattern = {TPatternKind::Text, QStringLiteral("Hit any key to stop autoboot")};
    rule.reply = QStringLiteral(" ");
    rule.ending = TLineEnding::None;
    rule.once = true;
    window->AutoReplyWindow->SetRules({rule});
  }

  QString Memo() const { return window->Memo1->Text(); }
  // The prompt at the end of what arrived.
  bool AtPrompt() const { return Memo().endsWith(QStringLiteral("\n=> \r\n")); }

  TQemuUboot qemu;
};

TEST_F(UbootOnQemu, AnAutoReplyRuleStopsAutoboot) {
  StopAutobootByRule();
  ASSERT_TRUE(qemu.Release());
  // Two spaces follow the bracketed rule name: one separates it from the reply, the other is the
  // reply itself.
  ASSERT_TRUE(WaitFor([&] { return Memo().contains(QStringLiteral(" 发送】 [停止自动启动]  ")); }, kBootMs))
      << Memo().toStdString();
  ASSERT_TRUE(WaitFor([&] { return AtPrompt(); }, kBootMs)) << Memo().toStdString();
  // Autoboot would have tried the disks and USB before its prompt.
  EXPECT_FALSE(Memo().contains(QStringLiteral("starting USB"))) << Memo().toStdString();
  EXPECT_FALSE(Memo().contains(QStringLiteral("no kernel available")));
}

TEST_F(UbootOnQemu, LineByLineWaitsForThePromptAndStopsAtUnknownCommand) {
  StopAutobootByRule();
  ASSERT_TRUE(qemu.Release());
  ASSERT_TRUE(WaitFor([&] { return AtPrompt(); }, kBootMs)) << Memo().toStdString();
  window->Memo2->setPlainText(
      QStringLiteral("setenv tavrel_a 1\nprintenv tavrel_a\ncrc32 0x40000000 0x10\n"
                     "tavrel_nonsense\nversion"));
  window->ActionLineSend->trigger();
  TFrmLineSend* form = window->LineSendWindow();
  EXPECT_EQ(form->edPrompt->text(), QStringLiteral("=> "));
  form->btnStart->click();
  ASSERT_TRUE(WaitFor([&] { return !window->LineSend->Running(); }, 20000));
  EXPECT_TRUE(Memo().contains(QStringLiteral("逐行发送在第 4 行停止：设备回答 “Unknown command”")))
      << Memo().toStdString();
  // Each line after the prompt of the one before, crc32's "==>" taken for none; version never went.
  const qsizetype printed = Memo().indexOf(QStringLiteral("tavrel_a=1"));
  const qsizetype crc = Memo().indexOf(QStringLiteral("[逐行 3] crc32"));
  // indexOf gives -1 for missing text, so without this check the order test below could pass with
  // no printenv output.
  EXPECT_GE(printed, 0);
  EXPECT_GT(crc, printed);
  EXPECT_GT(Memo().indexOf(QStringLiteral("==>")), crc);
  EXPECT_FALSE(Memo().contains(QStringLiteral("[逐行 5]")));
}

TEST_F(UbootOnQemu, TheExampleScriptRunsToTheEnd) {
  window->ActionScript->trigger();
  TFrmScript* form = window->ScriptWindow();
  ASSERT_TRUE(form->Load(QStringLiteral(TAVREL_SOURCE_DIR "/data/scripts/uboot.js")));
  // No auto-reply rule is set here. The script starts before the guest is released, so it is
  // already running when the first boot output arrives.
  form->btnRun->click();
  ASSERT_TRUE(window->Scripts->Running());
  ASSERT_TRUE(qemu.Release());
  ASSERT_TRUE(WaitFor([&] { return !window->Scripts->Running(); }, kBootMs)) << Memo().toStdString();
  EXPECT_TRUE(form->edLog->toPlainText().contains(QStringLiteral("U-Boot says: tavrel_test=hello")))
      << form->edLog->toPlainText().toStdString();
  EXPECT_TRUE(form->edLog->toPlainText().endsWith(QStringLiteral("脚本运行完毕")));
}

}  // namespace
