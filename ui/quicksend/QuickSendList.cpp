/*
 * Turns the quick-send list into JSON and back, and moves it between memory and disk. Saving
 * passes the output of QuickListToJson to SaveWholeFile, while loading and importing both end in
 * QuickListFromJson, so one set of checks and defaults serves both. No state is kept between
 * calls. Failure comes back as false or an empty optional with the reason in `error`, which is
 * written without a null check, so callers must pass a valid pointer.
 */
#include "QuickSendList.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "ConfigFile.h"

// The entry's hex flag is not carried over; the sender has to read it from the entry.
TSendOptions EntryOptions(const TQuickEntry& entry) {
  return TSendOptions{entry.ending, true, entry.checksum};
}

QByteArray QuickListToJson(const TQuickList& list) {
  QJsonArray entries;
  for (const TQuickEntry& e : list.entries) {
    entries.append(QJsonObject{{QStringLiteral("name"), e.name},
                               {QStringLiteral("text"), e.text},
                               {QStringLiteral("hex"), e.hex},
                               {QStringLiteral("ending"), LineEndingName(e.ending)},
                               {QStringLiteral("checksum"), ChecksumName(e.checksum)}});
  }
  const QJsonObject root{{QStringLiteral("delayMs"), list.delayMs},
                         {QStringLiteral("loop"), list.loop},
                         {QStringLiteral("entries"), entries}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<TQuickList> QuickListFromJson(const QByteArray& json, QString* error) {
  QJsonParseError parse;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
  if (parse.error != QJsonParseError::NoError) {
    *error = parse.errorString();
    return std::nullopt;
  }
  // A missing "entries" reads as undefined and is refused here, while an empty array passes as an
  // empty list.
  if (!document.isObject() || !document.object().value(QStringLiteral("entries")).isArray()) {
    *error = QCoreApplication::translate("TQuickSendList", "不是快捷发送列表");
    return std::nullopt;
  }
  const QJsonObject root = document.object();
  TQuickList list;
  // A missing or non-numeric delay keeps the default 500; out-of-range numbers are pulled in, so
  // -5 becomes 0 and 5000000 becomes 3600000.
  list.delayMs = std::clamp(root.value(QStringLiteral("delayMs")).toInt(list.delayMs),
                            TQuickList::kMinDelayMs, TQuickList::kMaxDelayMs);
  list.loop = root.value(QStringLiteral("loop")).toBool(false);
  for (const QJsonValue& value : root.value(QStringLiteral("entries")).toArray()) {
    // An element that is not an object reads as an empty one, so it yields an entry with empty
    // name and text instead of failing the list.
    const QJsonObject o = value.toObject();
    TQuickEntry e;
    e.name = o.value(QStringLiteral("name")).toString();
    e.text = o.value(QStringLiteral("text")).toString();
    e.hex = o.value(QStringLiteral("hex")).toBool(false);
    e.ending = LineEndingFromName(o.value(QStringLiteral("ending")).toString(), e.ending);
    e.checksum = ChecksumFromName(o.value(QStringLiteral("checksum")).toString(), e.checksum);
    list.entries.append(e);
  }
  return list;
}

QString QuickListPath() {
  return ConfigFilePath(QStringLiteral("quicksend.json"));
}

bool SaveQuickList(const QString& path, const TQuickList& list, QString* error) {
  return SaveWholeFile(path, QuickListToJson(list), error);
}

std::optional<TQuickList> LoadQuickList(const QString& path, QString* error) {
  QFile file(path);
  // Tested before opening, so that a first run without a file is not reported as an error.
  if (!file.exists()) {
    return TQuickList{};
  }
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return std::nullopt;
  }
  return QuickListFromJson(file.readAll(), error);
}

std::optional<TQuickList> ImportQuickList(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return std::nullopt;
  }
  if (file.size() > kMaxQuickListBytes) {
    *error = QCoreApplication::translate("TQuickSendList",
                                         "文件大于 4 MB，不是快捷发送列表；请选择导出的列表文件");
    return std::nullopt;
  }
  // The read is bounded too, as the file may have grown since its size was checked.
  return QuickListFromJson(file.read(kMaxQuickListBytes + 1), error);
}

QString DamagedQuickListPath(const QString& path) {
  return path + QStringLiteral(".bad");
}

bool KeepDamagedQuickList(const QString& path, QString* error) {
  const QString bad = DamagedQuickListPath(path);
  // QFile::rename does not overwrite, so an earlier kept file has to go first.
  QFile::remove(bad);
  QFile file(path);
  if (!file.rename(bad)) {
    *error = file.errorString();
    return false;
  }
  return true;
}
