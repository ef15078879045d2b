#pragma once
// Runs the auto-reply rules against the received stream: each enabled rule's matcher sees every block,
// and a match sends the rule's reply after its delay. A rule meant for once is spent by its first reply
// until the port is opened again or the rules change. Replies still waiting when the port closes are
// dropped; at most kMaxWaiting wait at a time, the rest are dropped too.

#include <QByteArrayView>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

#include "AutoReplyRules.h"

class TAutoReplyEngine : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxWaiting = 64;

  // send(rule) puts the rule's reply on the line and says whether it went.
  explicit TAutoReplyEngine(std::function<bool(const TAutoReplyRule&)> send, QObject* parent = nullptr);

  void SetRules(const TAutoReplyList& rules);
  const TAutoReplyList& Rules() const { return rules_; }
  void SetEncoding(TEncoding encoding);
  // The port was opened (spent rules are armed again) or closed (waiting replies are dropped).
  void PortSwitched(bool open);

  void Received(QByteArrayView block);

  // The enabled rules whose pattern cannot match, each with why.
  QStringList Problems() const;
  int Waiting() const { return waiting_; }
  int Dropped() const { return dropped_; }

 signals:
  // A rule's reply went out (sent) or was refused.
  void Replied(int rule, bool sent);

 private:
  void Rebuild();
  void Reply(int rule);

  std::function<bool(const TAutoReplyRule&)> send_;
  TAutoReplyList rules_;
  TEncoding encoding_ = TEncoding::System;
  std::vector<TStreamMatcher> matchers_;
  std::vector<bool> spent_;
  int waiting_ = 0;
  int dropped_ = 0;
  // Replies scheduled before the last close or change carry an older generation and are dropped.
  unsigned generation_ = 0;
};
