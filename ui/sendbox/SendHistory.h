#pragma once
// The send box's history: the texts sent from it, newest last, at most kMost of them, a text sent twice in
// a row kept once. Walking it (Alt+Up older, Alt+Down newer) starts from the text being typed, which comes
// back when the walk returns past the newest entry.

#include <QString>
#include <QStringList>
#include <optional>

class TSendHistory {
 public:
  static constexpr int kMost = 100;

  explicit TSendHistory(QStringList entries = {});

  // A text was sent: it becomes the newest entry and the walk ends (an empty text is not kept).
  void Sent(const QString& text);
  // The text to show one step older (or newer) than where the walk is, given what the box holds now;
  // nothing when there is no step that way.
  std::optional<QString> Older(const QString& current);
  std::optional<QString> Newer(const QString& current);

  const QStringList& Entries() const { return entries_; }

 private:
  QStringList entries_;
  // The entry shown, counted from the oldest; entries_.size() while not walking.
  qsizetype at_ = 0;
  QString draft_;
};
