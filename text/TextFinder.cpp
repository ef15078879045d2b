/*
 * Finds a needle by testing each unit of a paragraph against its possible first units and
 * comparing the whole needle only where one fits. The constructor chooses once between this scan
 * and Qt's indexOf, and MatchesIn calls IndexIn repeatedly to collect the ranges.
 */
#include "TextFinder.h"

#include <algorithm>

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
  // Spare slots repeat a real start, as a leftover zero would make U+0000 a candidate: "k" finds
  // K, k and U+212A, so the fourth slot holds K again.
  std::fill(starts_.begin() + static_cast<std::ptrdiff_t>(found), starts_.end(), starts_[0]);
  ownScan_ = true;
}

qsizetype TTextFinder::IndexIn(QStringView text, qsizetype from) const {
  if (!ownScan_) {
    return needle_.isEmpty() ? -1 : text.indexOf(needle_, from, cs_);
  }
  const char16_t* units = text.utf16();
  // Negative when the needle is longer than the text, so the loop never runs.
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

std::vector<std::pair<std::uint32_t, std::uint32_t>> MatchesIn(QStringView text, const TTextFinder& finder) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> matches;
  if (finder.IsEmpty()) {
    return matches;
  }
  // Resuming at the match's end, "aa" in "aaaa" gives [0,2) and [2,4).
  for (qsizetype i = finder.IndexIn(text, 0); i >= 0; i = finder.IndexIn(text, i + finder.Size())) {
    matches.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i + finder.Size()));
  }
  return matches;
}
