#pragma once
// The auto-reply rules (工具 → 自动应答): when the received stream matches a rule's pattern, its reply
// goes out after its delay, once or every time. Kept as a JSON file in the user's configuration folder:
//
// {"rules": [{"name": "停止自动启动", "enabled": true, "match": "文本",
//   "pattern": "Hit any key to stop autoboot", "reply": "", "hex": false, "ending": "CR LF",
//   "checksum": "无", "delayMs": 0, "once": false}]}

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "SendForm.h"
#include "StreamMatcher.h"

struct TAutoReplyRule {
  static constexpr int kMaxDelayMs = 60000;
  QString name;
  bool enabled = true;
  TPattern pattern;
  QString reply;
  bool hex = false;
  TLineEnding ending = TLineEnding::CrLf;
  TChecksum checksum = TChecksum::None;
  int delayMs = 0;
  bool once = false;  // otherwise every time; a spent rule is armed again by the next opening
  bool operator==(const TAutoReplyRule&) const = default;
};

using TAutoReplyList = QList<TAutoReplyRule>;

// A reply sends its line ending after its last line too, then its checksum.
TSendOptions ReplyOptions(const TAutoReplyRule& rule);

QByteArray AutoReplyToJson(const TAutoReplyList& rules);
// The rules a file holds; nothing, with the reason in error, when it is not such a file. Unknown fields
// are passed over; missing or unknown choices read as the defaults, delays are brought into range.
std::optional<TAutoReplyList> AutoReplyFromJson(const QByteArray& json, QString* error);

// $XDG_CONFIG_HOME/tavrel/autoreply.json
QString AutoReplyPath();
// Written whole or not at all.
bool SaveAutoReply(const QString& path, const TAutoReplyList& rules, QString* error);

struct TAutoReplyLoad {
  TAutoReplyList rules;
  QString problem;  // empty when the file was read (or there was none)
  QString asideAs;  // where a damaged file was moved, so that saving never overwrites it
};
// A missing file is no rules. A damaged one is renamed beside itself (autoreply.json.damaged-<time>,
// never over an existing file) and no rules are loaded.
TAutoReplyLoad LoadAutoReply(const QString& path);
