#include "TextSearch.h"

#include <algorithm>

#include "ReceiveStore.h"

namespace {

// The last match in text that starts before unit `before`; -1 when none does. Matches are taken from the
// left without overlapping, as painted and as FindNext steps through them, so that both ways visit the same.
qsizetype LastBefore(QStringView text, QStringView needle, qint64 before, Qt::CaseSensitivity cs) {
  qsizetype last = -1;
  for (qsizetype i = text.indexOf(needle, 0, cs); i >= 0 && i < before;
       i = text.indexOf(needle, i + needle.size(), cs)) {
    last = i;
  }
  return last;
}

}  // namespace

std::optional<TTextMatch> FindNext(const TReceiveStore& store, QStringView needle, TTextPos from,
                                   Qt::CaseSensitivity cs) {
  const qint64 count = store.ParagraphCount();
  if (needle.isEmpty() || count == 0) {
    return std::nullopt;
  }
  if (from.paragraph < 0 || from.paragraph >= count) {
    from = {};  // a place beyond the text (one since dropped, say) starts at the top
  }
  const qint64 start = std::max<qint64>(from.unit, 0);
  if (const qsizetype i = store.Paragraph(from.paragraph).indexOf(needle, start, cs); i >= 0) {
    return TTextMatch{{from.paragraph, i}, needle.size(), false};
  }
  for (qint64 p = from.paragraph + 1; p < count; ++p) {
    if (const qsizetype i = store.Paragraph(p).indexOf(needle, 0, cs); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), false};
    }
  }
  // Round the end: from the top down to the starting paragraph, whose part before `from` is left.
  for (qint64 p = 0; p <= from.paragraph; ++p) {
    if (const qsizetype i = store.Paragraph(p).indexOf(needle, 0, cs); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), true};
    }
  }
  return std::nullopt;
}

std::optional<TTextMatch> FindPrevious(const TReceiveStore& store, QStringView needle, TTextPos before,
                                       Qt::CaseSensitivity cs) {
  const qint64 count = store.ParagraphCount();
  if (needle.isEmpty() || count == 0) {
    return std::nullopt;
  }
  if (before.paragraph < 0 || before.paragraph >= count) {
    before = {count - 1, store.Paragraph(count - 1).size() + 1};  // from the very end
  }
  if (const qsizetype i = LastBefore(store.Paragraph(before.paragraph), needle, before.unit, cs); i >= 0) {
    return TTextMatch{{before.paragraph, i}, needle.size(), false};
  }
  for (qint64 p = before.paragraph - 1; p >= 0; --p) {
    const QStringView text = store.Paragraph(p);
    if (const qsizetype i = LastBefore(text, needle, text.size() + 1, cs); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), false};
    }
  }
  // Round the start: from the bottom up to the starting paragraph, whose part from `before` on is left.
  for (qint64 p = count - 1; p >= before.paragraph; --p) {
    const QStringView text = store.Paragraph(p);
    if (const qsizetype i = LastBefore(text, needle, text.size() + 1, cs); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), true};
    }
  }
  return std::nullopt;
}

qint64 CountMatches(const TReceiveStore& store, QStringView needle, Qt::CaseSensitivity cs) {
  if (needle.isEmpty()) {
    return 0;
  }
  qint64 matches = 0;
  for (qint64 p = 0; p < store.ParagraphCount(); ++p) {
    const QStringView text = store.Paragraph(p);
    for (qsizetype i = text.indexOf(needle, 0, cs); i >= 0; i = text.indexOf(needle, i + needle.size(), cs)) {
      ++matches;
    }
  }
  return matches;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> MatchesIn(QStringView text, QStringView needle,
                                                               Qt::CaseSensitivity cs) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> matches;
  if (needle.isEmpty()) {
    return matches;
  }
  for (qsizetype i = text.indexOf(needle, 0, cs); i >= 0; i = text.indexOf(needle, i + needle.size(), cs)) {
    matches.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + needle.size()));
  }
  return matches;
}
