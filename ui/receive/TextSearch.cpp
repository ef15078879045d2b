#include "TextSearch.h"

#include <algorithm>

#include "ReceiveStore.h"

namespace {

// The last match in text that starts before unit `before`; -1 when none does. Matches are taken from the
// left without overlapping, as painted and as FindNext steps through them, so that both ways visit the same.
qsizetype LastBefore(QStringView text, const TTextFinder& finder, qint64 before) {
  qsizetype last = -1;
  for (qsizetype i = finder.IndexIn(text, 0); i >= 0 && i < before;
       i = finder.IndexIn(text, i + finder.Size())) {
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
  const TTextFinder finder(needle, cs);
  if (from.paragraph < 0 || from.paragraph >= count) {
    from = {};  // a place beyond the text (one since dropped, say) starts at the top
  }
  const qint64 start = std::max<qint64>(from.unit, 0);
  if (const qsizetype i = finder.IndexIn(store.Paragraph(from.paragraph), start); i >= 0) {
    return TTextMatch{{from.paragraph, i}, needle.size(), false};
  }
  for (qint64 p = from.paragraph + 1; p < count; ++p) {
    if (const qsizetype i = finder.IndexIn(store.Paragraph(p), 0); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), false};
    }
  }
  // Round the end: from the top down to the starting paragraph, whose part before `from` is left.
  for (qint64 p = 0; p <= from.paragraph; ++p) {
    if (const qsizetype i = finder.IndexIn(store.Paragraph(p), 0); i >= 0) {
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
  const TTextFinder finder(needle, cs);
  if (before.paragraph < 0 || before.paragraph >= count) {
    before = {count - 1, store.Paragraph(count - 1).size() + 1};  // from the very end
  }
  if (const qsizetype i = LastBefore(store.Paragraph(before.paragraph), finder, before.unit); i >= 0) {
    return TTextMatch{{before.paragraph, i}, needle.size(), false};
  }
  for (qint64 p = before.paragraph - 1; p >= 0; --p) {
    const QStringView text = store.Paragraph(p);
    if (const qsizetype i = LastBefore(text, finder, text.size() + 1); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), false};
    }
  }
  // Round the start: from the bottom up to the starting paragraph, whose part from `before` on is left.
  for (qint64 p = count - 1; p >= before.paragraph; --p) {
    const QStringView text = store.Paragraph(p);
    if (const qsizetype i = LastBefore(text, finder, text.size() + 1); i >= 0) {
      return TTextMatch{{p, i}, needle.size(), true};
    }
  }
  return std::nullopt;
}

qint64 CountMatches(const TReceiveStore& store, QStringView needle, Qt::CaseSensitivity cs) {
  if (needle.isEmpty()) {
    return 0;
  }
  const TTextFinder finder(needle, cs);
  qint64 matches = 0;
  for (qint64 p = 0; p < store.ParagraphCount(); ++p) {
    const QStringView text = store.Paragraph(p);
    for (qsizetype i = finder.IndexIn(text, 0); i >= 0; i = finder.IndexIn(text, i + needle.size())) {
      ++matches;
    }
  }
  return matches;
}
