/*
 * Keeps track of the last line a device printed, and runs a list of lines against its answers. The
 * constructor checks the plan and stops at the first problem, which Start then reports as a failed
 * step. After Start, each prompt or elapsed gap leads to SendNext, while a failure match, a
 * timeout, a refusal or Stop leads to Finish. Every event returns a step for the driver to carry
 * out, and events outside a run return an empty one.
 */
#include "LineSender.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString Quoted(const QString& text) {
  return QStringLiteral("“%1”").arg(text);
}

}  // namespace

void TPromptTracker::Feed(QByteArrayView block) {
  const QString text = codec_.Decode(block);
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r') {
      // The CR of a CR LF stores the line and clears it; the LF then finds it blank and leaves
      // last_ alone.
      if (!current_.trimmed().isEmpty()) {
        last_ = current_;
      }
      current_.clear();
    } else {
      current_ += c;
      // The front is cut, not the end, because a prompt is the newest text on the line.
      if (current_.size() > kMaxLine) {
        current_.remove(0, current_.size() - kMaxLine);
      }
    }
  }
}

QString TPromptTracker::Prompt() const {
  return current_.trimmed().isEmpty() ? last_ : current_;
}

void TPromptTracker::Reset() {
  codec_.Reset();
  current_.clear();
  last_.clear();
}

QList<TNumberedLine> LinesToSend(const QString& text) {
  QList<TNumberedLine> lines;
  const QStringList all = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (int i = 0; i < all.size(); ++i) {
    if (!all[i].trimmed().isEmpty()) {
      lines.append({i + 1, all[i]});
    }
  }
  return lines;
}

QList<TPattern> DefaultFailurePatterns() {
  return {{TPatternKind::Text, QStringLiteral("Unknown command"), false},
          {TPatternKind::Text, QStringLiteral("ERROR"), false}};
}

TLineSender::TLineSender(TLineSendPlan plan) : plan_(std::move(plan)) {
  if (plan_.lines.isEmpty()) {
    problem_ =
        QCoreApplication::translate("TLineSender", "没有要发送的行：请在发送框里写命令，或选择一个文本文件");
    return;
  }
  if (plan_.waitForPrompt) {
    if (plan_.prompt.text.isEmpty()) {
      problem_ = QCoreApplication::translate(
          "TLineSender", "还不知道提示符：请先按回车让设备显示提示符，或填写提示符，或改用固定间隔");
      return;
    }
    prompt_ = TStreamMatcher(plan_.prompt, plan_.encoding);
    if (!prompt_.IsValid()) {
      problem_ = QCoreApplication::translate("TLineSender", "提示符：") + prompt_.Error();
      return;
    }
  }
  for (const TPattern& failure : plan_.failures) {
    TStreamMatcher matcher(failure, plan_.encoding);
    if (!matcher.IsValid()) {
      problem_ = QCoreApplication::translate("TLineSender", "失败模式 %1：%2")
                     .arg(Quoted(failure.text), matcher.Error());
      return;
    }
    failures_.push_back(std::move(matcher));
  }
}

// next_ has already moved past the line in progress, so that line is at next_ - 1.
int TLineSender::CurrentLine() const {
  return next_ > 0 ? plan_.lines[next_ - 1].number : 0;
}

TLineStep TLineSender::Start() {
  if (!problem_.isEmpty()) {
    return Finish(true, problem_);
  }
  running_ = true;
  next_ = 0;
  return SendNext();
}

TLineStep TLineSender::SendNext() {
  // Reached only on the event after the last line, so that line too gets its prompt or gap, and
  // its answer is still checked for failures.
  if (next_ >= Total()) {
    return Finish(false, QCoreApplication::translate("TLineSender", "逐行发送完成：%1 行").arg(Total()));
  }
  // Only what answers this line counts.
  prompt_.Reset();
  // Text half matched during the previous line must not complete a match in this one.
  for (TStreamMatcher& failure : failures_) {
    failure.Reset();
  }
  TLineStep step;
  step.send = plan_.lines[next_].text;
  // The one timer has two meanings: a deadline when waiting for a prompt, otherwise the pause
  // before the next line.
  step.timerMs = plan_.waitForPrompt ? plan_.timeoutMs : plan_.gapMs;
  ++next_;
  return step;
}

TLineStep TLineSender::Received(QByteArrayView block) {
  if (!running_ || next_ == 0) {
    return {};
  }
  // A failure wins over a prompt in the same block: the prompt follows the error message.
  for (TStreamMatcher& failure : failures_) {
    const auto found = failure.Feed(block);
    if (!found.empty()) {
      return Finish(true, QCoreApplication::translate(
                              "TLineSender", "逐行发送在第 %1 行停止：设备回答 %2。请改正这一行后再发送")
                              .arg(CurrentLine())
                              .arg(Quoted(found.front().text)));
    }
  }
  // The block that completes a prompt moves the run on by one line at most, however many prompts
  // it holds.
  if (plan_.waitForPrompt && !prompt_.Feed(block).empty()) {
    return SendNext();
  }
  return {};
}

TLineStep TLineSender::TimerFired() {
  if (!running_) {
    return {};
  }
  // With a fixed gap the timer firing is the normal way forward; past this point it means the
  // prompt did not come.
  if (!plan_.waitForPrompt) {
    return SendNext();
  }
  return Finish(
      true, QCoreApplication::translate(
                "TLineSender", "逐行发送在第 %1 行停止：%2 ms 内没有等到提示符 %3。请检查提示符，或加长超时")
                .arg(CurrentLine())
                .arg(plan_.timeoutMs)
                .arg(Quoted(plan_.prompt.text)));
}

TLineStep TLineSender::SendRefused() {
  if (!running_) {
    return {};
  }
  return Finish(
      true, QCoreApplication::translate(
                "TLineSender", "逐行发送在第 %1 行停止：这一行没有发出去。请打开串口，或等输出恢复后再发送")
                .arg(CurrentLine()));
}

TLineStep TLineSender::Stop() {
  if (!running_) {
    return {};
  }
  return Finish(true, QCoreApplication::translate("TLineSender", "逐行发送已停止：发出了 %1 行，共 %2 行")
                          .arg(SentCount())
                          .arg(Total()));
}

TLineStep TLineSender::Finish(bool failed, const QString& message) {
  // Cleared before the step is returned, so a late block or timer event cannot restart or finish
  // the run again.
  running_ = false;
  TLineStep step;
  step.finished = true;
  step.failed = failed;
  step.message = message;
  return step;
}
