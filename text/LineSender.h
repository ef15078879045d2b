#pragma once
// Sending a list of commands line by line: after each line, wait for the board's prompt (or a fixed gap)
// before the next one, give up on a line that gets no prompt in time, and stop at once on an answer that
// means failure. A state machine without a clock: the driver sends what it is told, arms one timer for
// the time it is told, and reports the received blocks and the timer's firing.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "StreamMatcher.h"
#include "TextCodec.h"

// The last line the board printed: the unfinished line at the end of what arrived (a prompt such as
// "=> " or "# " waits there for input), or, when everything ended with a line break, the last line that
// was not empty. What is kept is bounded.
class TPromptTracker {
 public:
  static constexpr qsizetype kMaxLine = 256;

  explicit TPromptTracker(TEncoding encoding = TEncoding::System) : codec_(encoding) {}
  void SetEncoding(TEncoding encoding) { codec_.SetEncoding(encoding); }
  void Feed(QByteArrayView block);
  QString Prompt() const;
  void Reset();

 private:
  TTextCodec codec_;
  QString current_;  // the line being received
  QString last_;     // the last finished line that was not empty
};

// The lines a text sends, numbered from 1 as an editor numbers them; blank lines are passed over (an
// empty line would make many boot loaders repeat the last command).
struct TNumberedLine {
  int number = 0;
  QString text;
  bool operator==(const TNumberedLine&) const = default;
};
QList<TNumberedLine> LinesToSend(const QString& text);

struct TLineSendPlan {
  QList<TNumberedLine> lines;
  bool waitForPrompt = true;
  TPattern prompt;  // when waiting for the prompt
  int gapMs = 500;  // otherwise, the pause after each line
  int timeoutMs = 5000;
  QList<TPattern> failures;  // an answer matching one of these stops the run
  TEncoding encoding = TEncoding::System;
};

// The failure patterns offered at first.
QList<TPattern> DefaultFailurePatterns();

// What the driver does next.
struct TLineStep {
  std::optional<QString> send;  // a line to send now, without its line ending
  int timerMs = -1;             // then (re)arm the timer for this long; -1 leaves it stopped
  bool finished = false;        // the run is over: stop the timer
  bool failed = false;          // ... and it did not go well
  QString message;              // for the status bar, when finished
};

class TLineSender {
 public:
  explicit TLineSender(TLineSendPlan plan);

  // Why the plan cannot run (no lines, a broken pattern), or nothing.
  QString Problem() const { return problem_; }

  TLineStep Start();
  TLineStep Received(QByteArrayView block);
  TLineStep TimerFired();
  // The line just handed over was refused (the port closed, output held).
  TLineStep SendRefused();
  TLineStep Stop();

  bool Running() const { return running_; }
  // How many lines have been sent, of how many.
  int SentCount() const { return next_; }
  int Total() const { return static_cast<int>(plan_.lines.size()); }
  // The file's number of the line last sent (0 before the first).
  int CurrentLine() const;

 private:
  TLineStep SendNext();
  TLineStep Finish(bool failed, const QString& message);

  TLineSendPlan plan_;
  QString problem_;
  TStreamMatcher prompt_;
  std::vector<TStreamMatcher> failures_;
  bool running_ = false;
  int next_ = 0;  // index of the next line to send
};
