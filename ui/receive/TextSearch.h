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
