// Sending line by line: the prompt found before the first send, the lines a text sends, and the sender's
// steps through prompts, gaps, timeouts, failure answers, refusals and stops.
#include <gtest/gtest.h>

#include <QStringList>
#include <variant>
#include <vector>

#include "LineSender.h"

namespace {

// Plays the device's side by hand against the code that sends a text line by line, with no port
// and no real timer. LinesToSend makes numbered lines, a TLineSendPlan joins them with the prompt,
// the times and the failure patterns, and TLineSender works through the plan. Start comes first;
// then every block, timer, refusal or stop returns a TLineStep that tells what to send and how
// long to wait. TPromptTracker stands apart and remembers the last line of the stream that is not
// blank.
TEST(PromptTracker, TheLastLineSeenIsThePrompt) {
  const struct {
    std::vector<QByteArray> blocks;
    TEncoding encoding;
    const char* prompt;
  } cases[] = {
      {{"U-Boot 2023.01\r\n", "=> "}, TEncoding::Utf8, "=> "},
      {{"U-Boot 2023.01\r\n=", "> "}, TEncoding::Utf8, "=> "},
      {{"root@board:~# "}, TEncoding::Utf8, "root@board:~# "},
      {{"OK\r\n"}, TEncoding::Utf8, "OK"},
      {{"first\r\nlast\r\n\r\n", "  "}, TEncoding::Utf8, "last"},
      {{"a\n", "b\rc"}, TEncoding::Utf8, "c"},
      {{}, TEncoding::Utf8, ""},
      {{QByteArray::fromHex("c3fcc1eebff23e20")}, TEncoding::Gb18030, "命令框> "},
  };
  for (const auto& c : cases) {
    TPromptTracker tracker(c.encoding);
    for (const QByteArray& block : c.blocks) {
      tracker.Feed(block);
    }
    EXPECT_EQ(tracker.Prompt(), QString::fromUtf8(c.prompt));
  }
  TPromptTracker tracker(TEncoding::Utf8);
  tracker.Feed(QByteArray(10000, 'x'));
  EXPECT_EQ(tracker.Prompt().size(), TPromptTracker::kMaxLine);
  tracker.Reset();
  EXPECT_EQ(tracker.Prompt(), QString());
}

TEST(LinesToSend, BlankLinesArePassedOverAndNumbersKept) {
  EXPECT_EQ(LinesToSend(QStringLiteral("setenv a 1\n\nprintenv a\r\n  \r\nversion\rend")),
            (QList<TNumberedLine>{{1, QStringLiteral("setenv a 1")},
                                  {3, QStringLiteral("printenv a")},
                                  {5, QStringLiteral("version")},
                                  {6, QStringLiteral("end")}}));
  EXPECT_TRUE(LinesToSend(QStringLiteral("\n \n\t")).isEmpty());
}

// What the test does to the sender, and what each step should look like.
struct TRecv {
  QByteArray block;
};
// These events carry no data. Their type alone picks the call: TimerFired, SendRefused or Stop.
struct TTimer {};
struct TRefuse {};
struct TStop {};
using TEvent = std::variant<TRecv, TTimer, TRefuse, TStop>;

// "send <line> <ms>", "" for nothing to do, "done", or "fail @<file line>".
QString Describe(const TLineStep& step, const TLineSender& sender) {
  if (step.finished) {
    // The line number comes from the sender, not from the step. The step must therefore be
    // described before the next event, and CurrentLine() must still know the line after the run
    // has ended.
    return step.failed ? QStringLiteral("fail @%1").arg(sender.CurrentLine()) : QStringLiteral("done");
  }
  if (step.send) {
    return QStringLiteral("send %1 %2").arg(*step.send).arg(step.timerMs);
  }
  return {};
}

TLineSendPlan Plan(const QString& text, bool prompt = true) {
  TLineSendPlan plan;
  plan.lines = LinesToSend(text);
  // This choice decides which time a step carries: 3000 when waiting for the prompt, 100 with
  // fixed gaps.
  plan.waitForPrompt = prompt;
  // The last value, true, lets the prompt count at the start of a line only. Without it the "==> "
  // in the answer to crc32 would set off the next line too early.
  plan.prompt = {TPatternKind::Text, QStringLiteral("=> "), true};
  plan.gapMs = 100;
  plan.timeoutMs = 3000;
  plan.failures = DefaultFailurePatterns();
  plan.encoding = TEncoding::Utf8;
  return plan;
}

TEST(LineSender, StepsThroughPromptsGapsFailuresTimeoutsAndStops) {
  const struct {
    const char* what;
    TLineSendPlan plan;
    std::vector<TEvent> events;
    QStringList steps;  // Start's step, then one per event
  } cases[] = {
      {"each line after the prompt",
       Plan(QStringLiteral("a\nb\nc")),
       {TRecv{"a\r\n=> "}, TRecv{"b\r\nout\r\n=> "}, TRecv{"c\r\n=> "}},
       {"send a 3000", "send b 3000", "send c 3000", "done"}},
      {"a prompt cut in two",
       Plan(QStringLiteral("a\nb")),
       {TRecv{"a\r\n="}, TRecv{"> "}, TRecv{"b\r\n=> "}},
       {"send a 3000", "", "send b 3000", "done"}},
      {"==> is no prompt",
       Plan(QStringLiteral("crc32 0 10\nb")),
       {TRecv{"crc32 0 10\r\nCRC32 for 00000000 ... 0000000f ==> 12345678"}, TRecv{"\r\n=> "}},
       {"send crc32 0 10 3000", "", "send b 3000"}},
      {"a failure, numbered as in the file",
       Plan(QStringLiteral("version\n\nfoo\nprintenv")),
       {TRecv{"version\r\nU-Boot\r\n=> "}, TRecv{"foo\r\nUnknown command 'foo' - try 'help'\r\n=> "},
        TRecv{"=> "}},
       {"send version 3000", "send foo 3000", "fail @3", ""}},
      {"a failure cut in two",
       Plan(QStringLiteral("AT+X\nATI")),
       {TRecv{"AT+X\r\nERR"}, TRecv{"OR\r\n=> "}},
       {"send AT+X 3000", "", "fail @1"}},
      {"a failure after the last line",
       Plan(QStringLiteral("a")),
       {TRecv{"Unknown command 'a'\r\n=> "}},
       {"send a 3000", "fail @1"}},
      {"no prompt in time",
       Plan(QStringLiteral("a\nb\nc")),
       {TRecv{"a\r\n=> "}, TRecv{"b\r\nbusy"}, TTimer{}, TTimer{}, TRecv{"=> "}},
       {"send a 3000", "send b 3000", "", "fail @2", "", ""}},
      {"fixed gaps",
       Plan(QStringLiteral("a\nb"), false),
       {TRecv{"=> "}, TTimer{}, TTimer{}},
       {"send a 100", "", "send b 100", "done"}},
      {"a failure between gaps",
       Plan(QStringLiteral("a\nb"), false),
       {TTimer{}, TRecv{"ERROR\r\n"}},
       {"send a 100", "send b 100", "fail @2"}},
      {"stopped",
       Plan(QStringLiteral("a\nb")),
       {TStop{}, TRecv{"=> "}, TTimer{}},
       {"send a 3000", "fail @1", "", ""}},
      {"refused",
       Plan(QStringLiteral("a\nb")),
       {TRecv{"=> "}, TRefuse{}, TStop{}},
       {"send a 3000", "send b 3000", "fail @2", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TLineSender sender(c.plan);
    // Checked before Start, so that a plan that cannot run is reported as such and not as a list
    // of wrong steps.
    ASSERT_EQ(sender.Problem(), QString());
    QStringList steps{Describe(sender.Start(), sender)};
    for (const TEvent& event : c.events) {
      TLineStep step;
      if (const auto* recv = std::get_if<TRecv>(&event)) {
        step = sender.Received(recv->block);
      } else if (std::holds_alternative<TTimer>(event)) {
        step = sender.TimerFired();
      } else if (std::holds_alternative<TRefuse>(event)) {
        step = sender.SendRefused();
      } else {
        // What is left here is TStop. A new kind of event needs its own branch above, or it would
        // stop the sender.
        step = sender.Stop();
      }
      steps.append(Describe(step, sender));
    }
    EXPECT_EQ(steps, c.steps);
    // The 'f' is the first letter of "fail": after a failure as the last step the sender must no
    // longer be running.
    EXPECT_FALSE(sender.Running() && steps.last().startsWith(u'f'));
  }
}

TEST(LineSender, MessagesSayWhichLineAndWhatToDo) {
  TLineSender failing(Plan(QStringLiteral("version\n\n\nfoo\nbar")));
  failing.Start();
  failing.Received("=> ");
  // The block holds both a failure and a prompt. The message quotes the pattern that matched,
  // "Unknown command", and not the device's whole answer.
  const TLineStep failed = failing.Received("Unknown command 'foo' - try 'help'\r\n=> ");
  EXPECT_EQ(failed.message,
            QStringLiteral("逐行发送在第 4 行停止：设备回答 “Unknown command”。请改正这一行后再发送"));
  EXPECT_EQ(failing.SentCount(), 2);
  EXPECT_EQ(failing.Total(), 3);

  TLineSender slow(Plan(QStringLiteral("a")));
  slow.Start();
  EXPECT_EQ(
      slow.TimerFired().message,
      QStringLiteral("逐行发送在第 1 行停止：3000 ms 内没有等到提示符 “=> ”。请检查提示符，或加长超时"));
  TLineSender done(Plan(QStringLiteral("a\nb")));
  done.Start();
  done.Received("=> ");
  EXPECT_EQ(done.Received("=> ").message, QStringLiteral("逐行发送完成：2 行"));
  TLineSender stopped(Plan(QStringLiteral("a\nb")));
  stopped.Start();
  // The line sent by Start already counts as sent, though no answer to it has come.
  EXPECT_EQ(stopped.Stop().message, QStringLiteral("逐行发送已停止：发出了 1 行，共 2 行"));
}

TEST(LineSender, PlansThatCannotRunSayWhy) {
  TLineSendPlan noLines = Plan(QStringLiteral("\n\n"));
  TLineSendPlan noPrompt = Plan(QStringLiteral("a"));
  noPrompt.prompt.text.clear();
  TLineSendPlan badFailure = Plan(QStringLiteral("a"));
  // An opening bracket alone is no valid regular expression. One bad pattern behind the default
  // ones is enough to refuse the whole plan.
  badFailure.failures.append({TPatternKind::Regex, QStringLiteral("(")});
  // Copied after the prompt was cleared, so it differs from noPrompt in waitForPrompt alone. An
  // empty prompt is a problem just for a plan that waits for one.
  TLineSendPlan gapsNeedNoPrompt = noPrompt;
  gapsNeedNoPrompt.waitForPrompt = false;
  const struct {
    TLineSendPlan plan;
    const char* says;
  } cases[] = {
      {noLines, "没有要发送的行"}, {noPrompt, "提示符"}, {badFailure, "失败模式"}, {gapsNeedNoPrompt, ""}};
  for (const auto& c : cases) {
    TLineSender sender(c.plan);
    const TLineStep step = sender.Start();
    // An empty text marks the plan that can run, and its Start must send a line at once.
    if (*c.says == '\0') {
      EXPECT_EQ(sender.Problem(), QString());
      EXPECT_TRUE(step.send.has_value());
      continue;
    }
    EXPECT_TRUE(sender.Problem().contains(QString::fromUtf8(c.says))) << sender.Problem().toStdString();
    // Start on a plan with a problem ends the run as failed in its first step, so a caller that
    // handles steps needs no separate path for it.
    EXPECT_TRUE(step.finished && step.failed);
    EXPECT_FALSE(sender.Running());
  }
}

}  // namespace
