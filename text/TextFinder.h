#pragma once
// Looking for a text in a paragraph: a needle prepared once, and its matches in one paragraph.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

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

// The matches of one paragraph, [from, to) each, from the left without overlapping.
std::vector<std::pair<std::uint32_t, std::uint32_t>> MatchesIn(QStringView text, const TTextFinder& finder);
