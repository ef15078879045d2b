/*
 * Walks a capped list with an index, at_, whose value one past the newest entry stands for the
 * unsent draft.
 */
#include "SendHistory.h"

#include <utility>

TSendHistory::TSendHistory(QStringList entries) : entries_(std::move(entries)) {
  if (entries_.size() > kMost) {
    entries_ = entries_.mid(entries_.size() - kMost);
  }
  at_ = entries_.size();
}

void TSendHistory::Sent(const QString& text) {
  if (text.isEmpty()) {
    return;
  }
  if (entries_.isEmpty() || entries_.last() != text) {
    entries_.append(text);
    if (entries_.size() > kMost) {
      entries_.removeFirst();
    }
  }
  at_ = entries_.size();
  draft_.clear();
}

std::optional<QString> TSendHistory::Older(const QString& current) {
  if (at_ == 0) {
    return std::nullopt;
  }
  // Only the step that starts a walk saves the box; edits to a recalled entry are not kept.
  if (at_ == entries_.size()) {
    draft_ = current;
  }
  return entries_[--at_];
}

std::optional<QString> TSendHistory::Newer(const QString&) {
  if (at_ >= entries_.size()) {
    return std::nullopt;
  }
  ++at_;
  // With 3 entries and at_ 2, the step reaches 3 and returns the draft.
  return at_ == entries_.size() ? draft_ : entries_[at_];
}
