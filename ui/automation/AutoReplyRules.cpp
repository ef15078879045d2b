/*
 * Turns the rule list into indented JSON and back, and keeps it on disk. Parsing is strict about
 * the document, which must be an object with a "rules" array, and lenient about the entries, where
 * a missing field takes its default. Saving hands the finished bytes to SaveWholeFile. Loading
 * separates three failures: no file, a file that cannot be opened, and one that does not parse;
 * only the last is renamed, so that a later save to the same path does not replace it.
 */
#include "AutoReplyRules.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "ConfigFile.h"

TSendOptions ReplyOptions(const TAutoReplyRule& rule) {
  return TSendOptions{rule.ending, true, rule.checksum};
}

QByteArray AutoReplyToJson(const TAutoReplyList& rules) {
  QJsonArray array;
  for (const TAutoReplyRule& r : rules) {
    array.append(QJsonObject{{QStringLiteral("name"), r.name},
                             {QStringLiteral("enabled"), r.enabled},
                             {QStringLiteral("match"), PatternKindName(r.pattern.kind)},
                             {QStringLiteral("pattern"), r.pattern.text},
                             {QStringLiteral("reply"), r.reply},
                             {QStringLiteral("hex"), r.hex},
                             {QStringLiteral("ending"), LineEndingName(r.ending)},
                             {QStringLiteral("checksum"), ChecksumName(r.checksum)},
                             {QStringLiteral("delayMs"), r.delayMs},
                             {QStringLiteral("once"), r.once}});
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("rules"), array}}).toJson(QJsonDocument::Indented);
}

std::optional<TAutoReplyList> AutoReplyFromJson(const QByteArray& json, QString* error) {
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
  // The parser counts bytes from 0 and the message from 1, so an error at offset 0 reads as byte
  // 1. error is written without a null check here and below, so callers must pass a string.
  if (parse.error != QJsonParseError::NoError) {
    *error = QCoreApplication::translate("TAutoReplyRules", "第 %1 个字节：%2")
                 .arg(parse.offset + 1)
                 .arg(parse.errorString());
    return std::nullopt;
  }
  if (!document.isObject() || !document.object().value(QStringLiteral("rules")).isArray()) {
    *error = QCoreApplication::translate("TAutoReplyRules", "不是自动应答规则文件");
    return std::nullopt;
  }
  TAutoReplyList rules;
  for (const QJsonValue& value : document.object().value(QStringLiteral("rules")).toArray()) {
    // An entry that is not an object reads as an empty one and still makes a rule: {"rules": [5]}
    // gives one enabled rule with an empty pattern.
    const QJsonObject o = value.toObject();
    TAutoReplyRule r;
    r.name = o.value(QStringLiteral("name")).toString();
    r.enabled = o.value(QStringLiteral("enabled")).toBool(true);
    r.pattern.kind = PatternKindFromName(o.value(QStringLiteral("match")).toString(), r.pattern.kind);
    r.pattern.text = o.value(QStringLiteral("pattern")).toString();
    r.reply = o.value(QStringLiteral("reply")).toString();
    r.hex = o.value(QStringLiteral("hex")).toBool(false);
    r.ending = LineEndingFromName(o.value(QStringLiteral("ending")).toString(), r.ending);
    r.checksum = ChecksumFromName(o.value(QStringLiteral("checksum")).toString(), r.checksum);
    // 90000 becomes 60000 and -5 becomes 0; text or a fraction is no whole number and reads as 0.
    r.delayMs = std::clamp(o.value(QStringLiteral("delayMs")).toInt(0), 0, TAutoReplyRule::kMaxDelayMs);
    r.once = o.value(QStringLiteral("once")).toBool(false);
    rules.append(r);
  }
  return rules;
}

QString AutoReplyPath() {
  return ConfigFilePath(QStringLiteral("autoreply.json"));
}

bool SaveAutoReply(const QString& path, const TAutoReplyList& rules, QString* error) {
  return SaveWholeFile(path, AutoReplyToJson(rules), error);
}

TAutoReplyLoad LoadAutoReply(const QString& path) {
  TAutoReplyLoad load;
  QFile file(path);
  if (!file.exists()) {
    return load;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    // Unreadable is not damaged: left where it is, and nothing is saved over it unless the user edits.
    load.problem = file.errorString();
    return load;
  }
  QString error;
  if (const auto rules = AutoReplyFromJson(file.readAll(), &error)) {
    load.rules = *rules;
    return load;
  }
  // Closed before the rename below, since some platforms refuse to rename an open file.
  file.close();
  load.problem = error;
  const QString stem = path + QStringLiteral(".damaged-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString aside = stem;
  // Two damaged files within one second share a stem: the second gets "-2", a third "-3".
  for (int n = 2; QFileInfo::exists(aside); ++n) {
    aside = stem + QStringLiteral("-%1").arg(n);
  }
  // When the rename fails asideAs stays empty while problem is set, just as for an unreadable
  // file, which tells the caller that the original is still at path.
  if (QFile::rename(path, aside)) {
    load.asideAs = aside;
  }
  return load;
}
