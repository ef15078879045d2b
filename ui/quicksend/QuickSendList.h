#pragma once
// The quick-send list: named commands, each text or hex with its own line ending and checksum, kept as a
// JSON file in the user's configuration folder.
//
// {"delayMs": 500, "loop": false, "entries": [
//   {"name": "读保持寄存器", "text": "01 03 00 00 00 01", "hex": true, "ending": "无", "checksum":
//   "CRC-16/MODBUS"}]}

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "SendForm.h"

struct TQuickEntry {
  QString name;
  QString text;
  bool hex = false;
  TLineEnding ending = TLineEnding::CrLf;
  TChecksum checksum = TChecksum::None;
  bool operator==(const TQuickEntry&) const = default;
};

struct TQuickList {
  static constexpr int kMinDelayMs = 0;
  static constexpr int kMaxDelayMs = 3600 * 1000;
  QList<TQuickEntry> entries;
  int delayMs = 500;  // between two entries when all are sent in order
  bool loop = false;
  bool operator==(const TQuickList&) const = default;
};

// An entry's send: its line ending between its lines and after the last, then its checksum.
TSendOptions EntryOptions(const TQuickEntry& entry);

QByteArray QuickListToJson(const TQuickList& list);
// The list a file holds; nothing, with the reason in error, when it is not one. Unknown fields are passed
// over; a missing or unknown ending or checksum reads as the default.
std::optional<TQuickList> QuickListFromJson(const QByteArray& json, QString* error);

// $XDG_CONFIG_HOME/tavrel/quicksend.json
QString QuickListPath();
// Written whole or not at all (a crash leaves the previous file).
bool SaveQuickList(const QString& path, const TQuickList& list, QString* error);
// A missing file is an empty list.
std::optional<TQuickList> LoadQuickList(const QString& path, QString* error);

// The largest file taken as a list: far more than any list typed by hand, and a bound on what a wrong file
// can cost.
inline constexpr qint64 kMaxQuickListBytes = qint64{4} << 20;
// The list a file holds, read only when it is no larger than kMaxQuickListBytes.
std::optional<TQuickList> ImportQuickList(const QString& path, QString* error);
// Where a list file that cannot be read is kept (path + ".bad"), so that saving a new list does not
// destroy what may still be mended by hand.
QString DamagedQuickListPath(const QString& path);
// Moves a damaged list file aside, replacing an earlier one; false with the reason when it cannot.
bool KeepDamagedQuickList(const QString& path, QString* error);
