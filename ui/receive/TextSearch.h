#pragma once
// Finding text in the receive area's store: the next or previous match from a place, going round the
// ends, and the matches of one paragraph for painting. A match lies within one paragraph: line breaks are
// never part of it.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "TextFinder.h"

class TReceiveStore;

// A place in the text: a paragraph, counted from the oldest kept, and a UTF-16 unit in it.
struct TTextPos {
  qint64 paragraph = 0;
  qint64 unit = 0;
  auto operator<=>(const TTextPos&) const = default;
};

struct TTextMatch {
  TTextPos at;
  qint64 length = 0;
  bool wrapped = false;  // found only after going round the end (or the start, searching backwards)
};

// The first match that starts at or after `from`, else the first from the top.
std::optional<TTextMatch> FindNext(const TReceiveStore& store, QStringView needle, TTextPos from,
                                   Qt::CaseSensitivity cs);
// The last match that starts before `before`, else the last from the bottom.
std::optional<TTextMatch> FindPrevious(const TReceiveStore& store, QStringView needle, TTextPos before,
                                       Qt::CaseSensitivity cs);
// Matches in the whole store, counted from the left without overlapping, as they are painted.
qint64 CountMatches(const TReceiveStore& store, QStringView needle, Qt::CaseSensitivity cs);

// A search done a slice at a time, so that the window answers in between however much text there is:
// each Continue reads whole paragraphs until about `units` UTF-16 units have been read (at least one
// paragraph), and finds what FindNext or FindPrevious would. Lines appended meanwhile are searched too;
// the oldest paragraphs going away is told with Dropped.
class TSliceSearch {
 public:
  enum class TState { Searching, Found, NotFound };

  TSliceSearch(const QString& needle, Qt::CaseSensitivity cs, bool forward, TTextPos from);
  TState Continue(const TReceiveStore& store, qint64 units);
  TState State() const { return state_; }
  bool Forward() const { return forward_; }
  const TTextMatch& Match() const { return match_; }
  // The oldest `paragraphs` went: every place moves down by as many.
  void Dropped(qint64 paragraphs);

 private:
  // Searches one paragraph as the walk's current step asks; true when it held the match.
  bool Visit(const TReceiveStore& store, qint64 paragraph);

  QString needle_;
  TTextFinder finder_;
  bool forward_;
  TTextPos from_;
  int phase_ = 0;    // 0: the starting paragraph, 1: on to the end, 2: round it, back to the start
  qint64 next_ = 0;  // the paragraph the walk reads next
  TState state_ = TState::Searching;
  TTextMatch match_;
};

// CountMatches a slice at a time; the oldest paragraphs going away starts it again.
class TSliceCount {
 public:
  TSliceCount(const QString& needle, Qt::CaseSensitivity cs);
  // True once every paragraph has been counted.
  bool Continue(const TReceiveStore& store, qint64 units);
  qint64 Matches() const { return matches_; }
  void Dropped() {
    next_ = 0;
    matches_ = 0;
  }

 private:
  QString needle_;
  TTextFinder finder_;
  qint64 next_ = 0;
  qint64 matches_ = 0;
};
