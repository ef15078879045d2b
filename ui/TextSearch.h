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

// A text to look for, prepared once. The units that can begin a match (with case ignored, every unit that
// folds as the first one does) are worked out up front, so that scanning compares each unit with a few
// values and compares the rest only where a match may start. Qt's own search sets up again for every
// paragraph, and with case ignored folds every unit: four times slower over a day's short lines.
class TTextFinder {
 public:
  TTextFinder() = default;
  TTextFinder(QStringView needle, Qt::CaseSensitivity cs);

  bool IsEmpty() const { return needle_.isEmpty(); }
  qsizetype Size() const { return needle_.size(); }
  // The first match in text that starts at or after from; -1 when none does.
  qsizetype IndexIn(QStringView text, qsizetype from) const;

 private:
  QString needle_;
  Qt::CaseSensitivity cs_ = Qt::CaseSensitive;
  // The units a match may begin with (repeated to fill), unless Qt's search is used instead: with case
  // ignored, for a first unit that is half of a pair or that many units fold to.
  std::array<char16_t, 4> starts_{};
  bool ownScan_ = false;
};

// The first match that starts at or after `from`, else the first from the top.
std::optional<TTextMatch> FindNext(const TReceiveStore& store, QStringView needle, TTextPos from,
                                   Qt::CaseSensitivity cs);
// The last match that starts before `before`, else the last from the bottom.
std::optional<TTextMatch> FindPrevious(const TReceiveStore& store, QStringView needle, TTextPos before,
                                       Qt::CaseSensitivity cs);
// Matches in the whole store, counted from the left without overlapping, as they are painted.
qint64 CountMatches(const TReceiveStore& store, QStringView needle, Qt::CaseSensitivity cs);
// The matches of one paragraph, [from, to) each, from the left without overlapping.
std::vector<std::pair<std::uint32_t, std::uint32_t>> MatchesIn(QStringView text, const TTextFinder& finder);
