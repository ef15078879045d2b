// Auto-reply rules: their file (a damaged one is set aside, never written over), the engine's once,
// every time, off, delays and dropped replies, and the window answering a pseudo-terminal through the
// send button's road.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <vector>

#include "AutoReplyEngine.h"
#include "AutoReplyRules.h"
#include "TFrmAutoReply.h"
#include "TerminalFixture.h"

namespace {

// The fields not set here keep the defaults of TAutoReplyRule, so a rule made this way is enabled
// and answers every match until a test says otherwise.
TAutoReplyRule Rule(const QString& name, const TPattern& pattern, const QString& reply) {
  TAutoReplyRule rule;
  rule.name = name;
  rule.pattern = pattern;
  rule.reply = reply;
  return rule;
}

// The tests pick these rules by position: 0 is the text rule that fires once, 1 the hex rule that
// fires every time, 2 the delayed regex, switched off. Reordering them breaks the tests that index
// into the list.
TAutoReplyList Sample() {
  TAutoReplyRule autoboot =
      Rule(QStringLiteral("停止自动启动"),
           {TPatternKind::Text, QStringLiteral("Hit any key to stop autoboot")}, QStringLiteral(" "));
  // With no line ending the reply is one single space, which the window test counts as one byte
  // sent.
  autoboot.ending = TLineEnding::None;
  autoboot.once = true;
  TAutoReplyRule modbus = Rule(QStringLiteral("读寄存器"), {TPatternKind::Hex, QStringLiteral("AA 55")},
                               QStringLiteral("01 03 00 00 00 01"));
  modbus.hex = true;
  modbus.ending = TLineEnding::None;
  // The checksum goes after the six bytes of the reply: 01 03 00 00 00 01 leaves as 01 03 00 00 00
  // 01 84 0A.
  modbus.checksum = TChecksum::Crc16Modbus;
  TAutoReplyRule login = Rule(QStringLiteral("登录"), {TPatternKind::Regex, QStringLiteral("^login: ?$")},
                              QStringLiteral("root"));
  login.delayMs = 30;
  login.enabled = false;
  return {autoboot, modbus, login};
}

// The folder is made first because the rules may be written before anything has created it. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, so compare the result with contents that are not
// empty.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AutoReplyRules, JsonBothWaysAndFieldsThatAreMissing) {
  QString error;
  // The empty list goes through too: it must come back as a valid list of no rules, not as a
  // failure.
  for (const TAutoReplyList& rules : {TAutoReplyList{}, Sample()}) {
    const auto back = AutoReplyFromJson(AutoReplyToJson(rules), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, rules);
  }
  // Values out of range are pulled in, not refused: 999999 becomes kMaxDelayMs and -3 becomes 0.
  // The unknown kind "glob" falls back to Text, and a rule that does not mention "enabled" is on.
  const auto sparse = AutoReplyFromJson(
      R"({"rules": [{"name": "x", "match": "glob", "delayMs": 999999}, {"delayMs": -3, "once": true}]})",
      &error);
  ASSERT_TRUE(sparse);
  ASSERT_EQ(sparse->size(), 2);
  EXPECT_EQ((*sparse)[0].pattern.kind, TPatternKind::Text);
  EXPECT_EQ((*sparse)[0].delayMs, TAutoReplyRule::kMaxDelayMs);
  EXPECT_TRUE((*sparse)[0].enabled);
  EXPECT_EQ((*sparse)[1].delayMs, 0);
  EXPECT_TRUE((*sparse)[1].once);
  // Three ways to be wrong: JSON cut short, a list where an object belongs, and an object without
  // "rules". Each must fail and give a reason.
  for (const char* broken : {"{\"rules\": [", "[]", "{\"entries\": []}"}) {
    EXPECT_FALSE(AutoReplyFromJson(broken, &error));
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(AutoReplyRules, ADamagedFileIsSetAsideAndNeverWrittenOver) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("autoreply.json"));
  EXPECT_EQ(LoadAutoReply(path).problem, QString());  // none yet: no rules, no problem

  QStringList asides;
  // The length 9 is given because the second sample starts with a zero byte; read as a C string it
  // would be empty.
  for (const QByteArray& damaged : {QByteArray("{\"rules\": [{"), QByteArray("\x00\x01garbage", 9)}) {
    WriteFile(path, damaged);
    const TAutoReplyLoad load = LoadAutoReply(path);
    EXPECT_TRUE(load.rules.isEmpty());
    EXPECT_FALSE(load.problem.isEmpty());
    ASSERT_FALSE(load.asideAs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(ReadFile(load.asideAs), damaged);
    asides.append(load.asideAs);
  }
  // Two damaged files within a second get names of their own.
  EXPECT_NE(asides[0], asides[1]);
  // Read again after the second load, to show that setting the second file aside did not replace
  // the first.
  EXPECT_EQ(ReadFile(asides[0]), QByteArray("{\"rules\": [{"));

  QString error;
  // Both damaged files were moved away, so the path is free and an ordinary save and load must
  // work there.
  ASSERT_TRUE(SaveAutoReply(path, Sample(), &error));
  const TAutoReplyLoad good = LoadAutoReply(path);
  EXPECT_EQ(good.problem, QString());
  EXPECT_EQ(good.rules, Sample());
}

TEST(AutoReplyEngine, OnceEveryTimeOffAndAcrossBlocks) {
  std::vector<QString> sent;
  TAutoReplyEngine engine([&](const TAutoReplyRule& rule) {
    sent.push_back(rule.name);
    return true;
  });
  TAutoReplyList rules = Sample();
  rules[2].enabled = false;
  engine.SetRules(rules);
  engine.SetEncoding(TEncoding::Utf8);
  engine.PortSwitched(true);

  // The text is cut in the middle of "stop", so nothing may fire until the next block completes
  // it.
  engine.Received("U-Boot\r\nHit any key to st");
  EXPECT_TRUE(sent.empty());
  // This block completes the autoboot text and ends in AA; the 55 that opens the next block
  // completes the hex pattern. A lone AA is not valid UTF-8, yet the hex rule must match with that
  // encoding set.
  engine.Received(QByteArray("op autoboot:  2 \xAA", 17));
  engine.Received(QByteArray("\x55 Hit any key to stop autoboot \xAA\x55", 33));
  // Once: the first match only; every time: each of the two AA 55.
  EXPECT_EQ(sent, (std::vector<QString>{QStringLiteral("停止自动启动"), QStringLiteral("读寄存器"),
                                        QStringLiteral("读寄存器")}));
  // The next opening arms the spent rule again.
  sent.clear();
  engine.PortSwitched(false);
  engine.PortSwitched(true);
  engine.Received("Hit any key to stop autoboot");
  EXPECT_EQ(sent, std::vector<QString>{QStringLiteral("停止自动启动")});
  EXPECT_TRUE(engine.Problems().isEmpty());
}

TEST(AutoReplyEngine, ADelayedReplyWaitsAndACloseDropsIt) {
  std::vector<QString> sent;
  TAutoReplyEngine engine([&](const TAutoReplyRule& rule) {
    sent.push_back(rule.name);
    return true;
  });
  TAutoReplyRule login = Sample()[2];
  login.enabled = true;
  engine.SetRules({login});
  // The prompt has no line break after it, so the regex has to match a line that is still open.
  // The reply is due in 30 ms and cannot leave before the event loop runs, hence one waiting and
  // none sent.
  engine.Received("board\r\nlogin: ");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(engine.Waiting(), 1);
  ASSERT_TRUE(WaitFor([&] { return sent.size() == 1; }));
  EXPECT_EQ(engine.Waiting(), 0);

  // A probe due later than the dropped reply shows that the dropped one never comes.
  TAutoReplyRule probe = Rule(QStringLiteral("probe"), {TPatternKind::Text, QStringLiteral("probe")}, {});
  // 100 ms against the 30 ms of login: a login reply that survived the close would arrive first,
  // make the count two, and leave "login" at the back instead of "probe".
  probe.delayMs = 100;
  engine.SetRules({login, probe});
  // The leading line break puts the prompt at the start of a line again, as the ^ in its pattern
  // asks.
  engine.Received("\r\nlogin: ");
  EXPECT_EQ(engine.Waiting(), 1);
  engine.PortSwitched(false);
  EXPECT_EQ(engine.Waiting(), 0);
  // The engine itself still matches after the close, which only dropped what was waiting; the
  // probe relies on that.
  engine.Received("probe");
  ASSERT_TRUE(WaitFor([&] { return sent.size() == 2; }));
  EXPECT_EQ(sent.back(), QStringLiteral("probe"));

  // Every time, a flood of matches: at most kMaxWaiting wait, the rest are dropped and counted.
  login.pattern = {TPatternKind::Text, QStringLiteral("x")};
  login.delayMs = 10;
  engine.SetRules({login});
  // One block holds every match, so no timer can run in between and empty the queue: ten more than
  // the limit means exactly ten dropped.
  engine.Received(QByteArray(TAutoReplyEngine::kMaxWaiting + 10, 'x'));
  EXPECT_EQ(engine.Waiting(), TAutoReplyEngine::kMaxWaiting);
  EXPECT_EQ(engine.Dropped(), 10);
  // The two replies sent earlier in this test are still in the list, hence the 2.
  ASSERT_TRUE(WaitFor([&] { return sent.size() == 2u + TAutoReplyEngine::kMaxWaiting; }));
}

TEST(AutoReplyEngine, APatternThatCannotMatchIsNamed) {
  TAutoReplyEngine engine([](const TAutoReplyRule&) { return true; });
  TAutoReplyList rules{Rule(QStringLiteral("坏"), {TPatternKind::Regex, QStringLiteral("(")}, {}),
                       Rule(QStringLiteral("关"), {TPatternKind::Text, QString()}, {})};
  rules[1].enabled = false;
  engine.SetRules(rules);
  // Only the rule that is on is listed; the empty pattern of the disabled one is not reported.
  ASSERT_EQ(engine.Problems().size(), 1);
  EXPECT_TRUE(engine.Problems()[0].startsWith(QStringLiteral("坏：正则表达式有误")));
}

class AutoReplyWindow : public TerminalTest {
 protected:
  void SetUp() override {
    // Removed before the window is built, since the window loads this file as it starts and would
    // pick up rules left by another test.
    QFile::remove(AutoReplyPath());
    TerminalTest::SetUp();
    Open(pty);
    rules = window->AutoReplyWindow;
    rules->SetRules(Sample());
  }
  void TearDown() override {
    // The window goes first: if the file were removed before it, a save still pending could bring
    // the file back.
    TerminalTest::TearDown();
    QFile::remove(AutoReplyPath());
  }

  TPty pty;
  // Taken from the window that SetUp made; a test that builds another window must ask that one for
  // its own.
  TFrmAutoReply* rules = nullptr;
};

TEST_F(AutoReplyWindow, RepliesGoLikeTheSendButtonEchoedWithTheRuleName) {
  window->ActionAutoReply->trigger();
  EXPECT_TRUE(rules->isVisible());
  EXPECT_EQ(rules->Table->rowCount(), 3);
  for (QAbstractButton* b : rules->findChildren<QAbstractButton*>()) {
    // Buttons without an object name are skipped, such as the corner button Qt puts inside a
    // table. The named ones need a tooltip and an access key.
    if (!b->objectName().isEmpty()) {
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
      EXPECT_TRUE(b->text().contains(u'&')) << b->objectName().toStdString();
    }
  }
  const qint64 before = window->TxCount;
  Receive(pty, "U-Boot 2023.01\r\nHit any key to st");
  Receive(pty, "op autoboot:  2 ");
  EXPECT_EQ(pty.Read(1), QByteArray(" "));
  EXPECT_EQ(window->TxCount, before + 1);
  // Two spaces end the line: one separates the rule name from the reply, the other is the reply.
  EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 发送】 [停止自动启动]  "));

  Receive(pty, QByteArray("\xAA", 1));
  Receive(pty, QByteArray("\x55", 1));
  const QByteArray modbus = QByteArray::fromHex("010300000001840A");
  EXPECT_EQ(pty.Read(modbus.size()), modbus);
  EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 发送】 [读寄存器] 01 03 00 00 00 01 84 0A"));
  EXPECT_EQ(window->TxCount, before + 1 + modbus.size());

  // Closed: nothing goes out, nothing is echoed.
  window->btnSwitch->click();
  // Counted after the click, so that a line written by the closing itself does not matter.
  const qint64 lines = window->Memo1->LineCount();
  window->AutoReply->Received("Hit any key to stop autoboot");
  EXPECT_EQ(window->Memo1->LineCount(), lines);
}

TEST_F(AutoReplyWindow, EditsAreKeptImportAndExport) {
  rules->Table->setCurrentCell(1, 0);
  rules->seDelay->setValue(250);
  rules->btnAdd->click();
  rules->edPattern->setText(QStringLiteral("login:"));
  // setText does not emit textEdited, which Qt keeps for typing, so the test emits it to make the
  // change count as an edit.
  emit rules->edPattern->textEdited(rules->edPattern->text());
  ASSERT_EQ(rules->Rules().size(), 4);
  EXPECT_EQ(rules->Rules()[1].delayMs, 250);
  EXPECT_EQ(rules->Rules()[3].pattern.text, QStringLiteral("login:"));
  // The engine has the edited rules at once, before the delayed save has run.
  EXPECT_EQ(window->AutoReply->Rules(), rules->Rules());
  ASSERT_TRUE(WaitFor([&] { return !rules->SavePending(); }));
  const TAutoReplyLoad kept = LoadAutoReply(AutoReplyPath());
  EXPECT_EQ(kept.rules, rules->Rules());

  QTemporaryDir temp;
  const QString exported = temp.filePath(QStringLiteral("rules.json"));
  ASSERT_TRUE(rules->Export(exported));
  // Emptied first, so that the rules compared below can only have come from the import.
  rules->SetRules({});
  ASSERT_TRUE(rules->Import(exported));
  EXPECT_EQ(rules->Rules(), kept.rules);
  const QString broken = temp.filePath(QStringLiteral("broken.json"));
  WriteFile(broken, "{");
  EXPECT_FALSE(rules->Import(broken));
  ASSERT_FALSE(boxes.empty());
  EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("无法导入 ") + broken));
  EXPECT_EQ(rules->Rules(), kept.rules);

  // A broken pattern is pointed out under the editor.
  rules->cbKind->setCurrentIndex(rules->cbKind->findData(static_cast<int>(TPatternKind::Regex)));
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it too is
  // emitted by hand.
  emit rules->cbKind->activated(rules->cbKind->currentIndex());
  rules->edPattern->setText(QStringLiteral("[a"));
  emit rules->edPattern->textEdited(rules->edPattern->text());
  EXPECT_TRUE(rules->lbProblem->text().startsWith(QStringLiteral("正则表达式有误")));
}

// Every edit saves, but a folder that refuses the file is said once, however many edits it refuses, and
// again only after a save has worked; closing the window waits for what was edited.
TEST_F(AutoReplyWindow, ARefusedSaveIsSaidOnceUntilASaveWorks) {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const auto allow = [&] { qputenv("XDG_CONFIG_HOME", config); };
  // /dev/null is not a folder, so nothing can be created below it, whatever rights the test runs
  // with.
  const auto refuse = [] { qputenv("XDG_CONFIG_HOME", "/dev/null/config"); };  // cannot be made
  // Puts the variable back even when an ASSERT leaves the test early; later tests in this process
  // would otherwise save to the refused path.
  const auto restore = qScopeGuard(allow);
  rules->show();
  rules->Table->setCurrentCell(0, 0);
  boxes.clear();
  refuse();
  // Real key presses, one edit per letter: ten here and three more below, for a single box in all.
  QTest::keyClicks(rules->edPattern, QStringLiteral("abcdefghij"));
  ASSERT_TRUE(WaitFor([&] { return !rules->SavePending(); }));
  QTest::keyClicks(rules->edPattern, QStringLiteral("klm"));
  rules->close();
  // Checked without waiting: close() itself has to finish the pending save.
  EXPECT_FALSE(rules->SavePending());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, QStringLiteral("自动应答"));
  // The path follows the variable changed after the window was built, so it is worked out at the
  // time of the save.
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("无法保存 /dev/null/config/tavrel/autoreply.json：")))
      << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("。请检查配置文件夹能否写入")))
      << boxes[0].text.toStdString();

  allow();
  rules->show();
  QTest::keyClicks(rules->edPattern, QStringLiteral("n"));
  ASSERT_TRUE(WaitFor([&] { return !rules->SavePending(); }));
  EXPECT_EQ(LoadAutoReply(AutoReplyPath()).rules, rules->Rules());
  // Still the one old box: a save that works says nothing, but it lets the next refusal be told.
  EXPECT_EQ(boxes.size(), 1u);
  refuse();
  QTest::keyClicks(rules->edPattern, QStringLiteral("o"));
  EXPECT_TRUE(WaitFor([&] { return boxes.size() == 2; }));
}

TEST_F(AutoReplyWindow, ADamagedFileAtStartIsSetAsideAndTheUserTold) {
  // SetUp has already built a window. It is taken down before the damaged file is written, because
  // TearDown removes the rules file.
  TearDown();
  WriteFile(AutoReplyPath(), "{\"rules\": [{\"name\": ");
  boxes.clear();
  // The base SetUp, not the fixture's own, which would delete the damaged file before the window
  // could read it.
  TerminalTest::SetUp();
  ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }));
  EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("自动应答规则文件已损坏")))
      << boxes.back().text.toStdString();
  EXPECT_TRUE(window->AutoReplyWindow->Rules().isEmpty());
  const QStringList asides =
      QDir(QFileInfo(AutoReplyPath()).absolutePath()).entryList({QStringLiteral("autoreply.json.damaged-*")});
  ASSERT_EQ(asides.size(), 1);
  const QString aside = QFileInfo(AutoReplyPath()).absolutePath() + u'/' + asides[0];
  // New rules are saved afresh; the damaged file stays as it was.
  window->AutoReplyWindow->btnAdd->click();
  ASSERT_TRUE(WaitFor([&] { return !window->AutoReplyWindow->SavePending(); }));
  EXPECT_EQ(LoadAutoReply(AutoReplyPath()).rules.size(), 1);
  EXPECT_EQ(ReadFile(aside), QByteArray("{\"rules\": [{\"name\": "));
  // TearDown removes only the rules file; an aside left here would make the count of one fail in
  // the next run.
  QFile::remove(aside);
}

}  // namespace
