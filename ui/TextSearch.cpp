#include "TextSearch.h"

#include <algorithm>

#include "ReceiveStore.h"

TTextFinder::TTextFinder(QStringView needle, Qt::CaseSensitivity cs) : needle_(needle.toString()), cs_(cs) {
  if (needle_.isEmpty()) {
    return;
  }
  if (cs_ == Qt::CaseSensitive) {
    starts_.fill(needle_[0].unicode());
    ownScan_ = true;
    return;
  }
  if (needle_[0].isSurrogate()) {
    return;
  }
  const char32_t folded = QChar::toCaseFolded(static_cast<char32_t>(needle_[0].unicode()));
  std::size_t found = 0;
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (QChar::toCaseFolded(c) != folded || QChar::isSurrogate(c)) {
      continue;
    }
    if (found == starts_.size()) {
      return;  // more than a few: Qt's search
    }
    starts_[found++] = static_cast<char16_t>(c);
  }
  if (found == 0) {
    return;
  }
  std::fill(starts_.begin() + static_cast<std::ptrdiff_t>(found), starts_.end(), starts_[0]);
  ownScan_ = true;
}

qsizetype TTextFinder::IndexIn(QStringView text, qsizetype from) const {
  if (!ownScan_) {
    return needle_.isEmpty() ? -1 : text.indexOf(needle_, from, cs_);
  }
  const char16_t* units = text.utf16();
  const qsizetype last = text.size() - needle_.size();
  for (qsizetype i = std::max<qsizetype>(from, 0); i <= last; ++i) {
    const char16_t c = units[i];
    if (c != starts_[0] && c != starts_[1] && c != starts_[2] && c != starts_[3]) {
      continue;
    }
    if (text.sliced(i, needle_.size()).compare(needle_, cs_) == 0) {
      return i;
    }
  }
  return -1;
}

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

std::vector<std::pair<std::uint32_t, std::uint32_t>> MatchesIn(QStringView text, const TTextFinder& finder) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> matches;
  if (finder.IsEmpty()) {
    return matches;
  }
  for (qsizetype i = finder.IndexIn(text, 0); i >= 0; i = finder.IndexIn(text, i + finder.Size())) {
    matches.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + finder.Size()));
  }
  return matches;
}
