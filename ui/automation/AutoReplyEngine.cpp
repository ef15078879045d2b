/*
 * Passes a received block, in list order, to the matchers of the rules that are enabled and not
 * yet spent, and answers a match at once or through a single-shot timer. matchers_ and spent_ run
 * parallel to rules_, so one index serves all three. Rebuild remakes both when the rules, the
 * encoding or the port state change, and advances generation_ so that timers started earlier can
 * tell that their index is stale.
 */
#include "AutoReplyEngine.h"

#include <QCoreApplication>
#include <QTimer>

TAutoReplyEngine::TAutoReplyEngine(std::function<bool(const TAutoReplyRule&)> send, QObject* parent)
    : QObject(parent), send_(std::move(send)) {}

void TAutoReplyEngine::SetRules(const TAutoReplyList& rules) {
  rules_ = rules;
  Rebuild();
}

void TAutoReplyEngine::SetEncoding(TEncoding encoding) {
  if (encoding != encoding_) {
    encoding_ = encoding;
    Rebuild();
  }
}

void TAutoReplyEngine::PortSwitched(bool) {
  // Either way the stream starts afresh: nothing half-matched or waiting carries over.
  Rebuild();
}

void TAutoReplyEngine::Rebuild() {
  ++generation_;
  waiting_ = 0;
  matchers_.clear();
  for (const TAutoReplyRule& rule : rules_) {
    matchers_.emplace_back(rule.pattern, encoding_);
  }
  spent_.assign(rules_.size(), false);
}

void TAutoReplyEngine::Received(QByteArrayView block) {
  for (int i = 0; i < rules_.size(); ++i) {
    const TAutoReplyRule& rule = rules_[i];
    if (!rule.enabled || spent_[i]) {
      continue;
    }
    const auto found = matchers_[i].Feed(block);
    // Once: the first match replies. Every time: each match does.
    const int replies =
        rule.once ? std::min<int>(1, static_cast<int>(found.size())) : static_cast<int>(found.size());
    for (int n = 0; n < replies; ++n) {
      if (rule.once) {
        spent_[i] = true;
      }
      if (rule.delayMs == 0) {
        Reply(i);
        continue;
      }
      if (waiting_ >= kMaxWaiting) {
        ++dropped_;
        continue;
      }
      ++waiting_;
      QTimer::singleShot(rule.delayMs, this, [this, i, generation = generation_] {
        // Rebuild does not cancel running timers, so a stale one still fires and must leave here.
        // It returns before the decrement because Rebuild has already set waiting_ to 0: with one
        // old reply pending, counting down again would give -1.
        if (generation != generation_) {
          return;
        }
        --waiting_;
        Reply(i);
      });
    }
  }
}

void TAutoReplyEngine::Reply(int rule) {
  const bool sent = send_(rules_[rule]);
  emit Replied(rule, sent);
}

QStringList TAutoReplyEngine::Problems() const {
  QStringList problems;
  for (int i = 0; i < rules_.size(); ++i) {
    if (rules_[i].enabled && !matchers_[i].IsValid()) {
      problems.append(QCoreApplication::translate("TAutoReplyEngine", "%1：%2")
                          .arg(rules_[i].name, matchers_[i].Error()));
    }
  }
  return problems;
}
