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

TSliceSearch::TSliceSearch(const QString& needle, Qt::CaseSensitivity cs, bool forward, TTextPos from)
    : needle_(needle), finder_(needle_, cs), forward_(forward), from_(from) {
  if (needle_.isEmpty()) {
    state_ = TState::NotFound;
  }
}

bool TSliceSearch::Visit(const TReceiveStore& store, qint64 paragraph) {
  const QStringView text = store.Paragraph(paragraph);
  qsizetype i = -1;
  if (forward_) {
    i = finder_.IndexIn(text, phase_ == 0 ? std::clamp<qint64>(from_.unit, 0, text.size()) : 0);
  } else {
    i = LastBefore(text, finder_, phase_ == 0 ? from_.unit : text.size() + 1);
  }
  if (i < 0) {
    return false;
  }
  match_ = {{paragraph, i}, needle_.size(), phase_ == 2};
  state_ = TState::Found;
  return true;
}

TSliceSearch::TState TSliceSearch::Continue(const TReceiveStore& store, qint64 units) {
  qint64 read = 0;
  while (state_ == TState::Searching && (read == 0 || read < units)) {
    const qint64 count = store.ParagraphCount();
    if (count == 0) {
      state_ = TState::NotFound;
      break;
    }
    if (phase_ == 0) {
      if (from_.paragraph < 0 || from_.paragraph >= count) {
        // A place beyond the text (one since dropped, say) starts at the top, or at the very end.
        from_ = forward_ ? TTextPos{} : TTextPos{count - 1, store.Paragraph(count - 1).size() + 1};
      }
      read += store.Paragraph(from_.paragraph).size() + 1;
      if (Visit(store, from_.paragraph)) {
        break;
      }
      phase_ = 1;
      next_ = forward_ ? from_.paragraph + 1 : from_.paragraph - 1;
      continue;
    }
    const bool onward = phase_ == 1
                            ? (forward_ ? next_ < count : next_ >= 0)
                            : (forward_ ? next_ <= std::min(from_.paragraph, count - 1)
                                        : next_ >= std::max<qint64>(from_.paragraph, 0) && next_ < count);
    if (!onward) {
      if (phase_ == 2) {
        state_ = TState::NotFound;
        break;
      }
      // Round the end (or the start): down to, or up to, the starting paragraph.
      phase_ = 2;
      next_ = forward_ ? 0 : count - 1;
      continue;
    }
    read += store.Paragraph(next_).size() + 1;
    if (Visit(store, next_)) {
      break;
    }
    next_ += forward_ ? 1 : -1;
  }
  return state_;
}

void TSliceSearch::Dropped(qint64 paragraphs) {
  if (state_ != TState::Searching || paragraphs <= 0) {
    return;
  }
  from_.paragraph -= paragraphs;
  next_ -= paragraphs;
  if (phase_ == 0) {
    return;  // a place that went starts at the top or the end
  }
  if (forward_ && next_ < 0) {
    next_ = 0;
  }
  if (from_.paragraph < 0) {
    // The paragraph the search began in went: round the end there is nothing left to come back to.
    from_ = {0, 0};
    if (phase_ == 2 && forward_) {
      state_ = TState::NotFound;
    }
  }
}

TSliceCount::TSliceCount(const QString& needle, Qt::CaseSensitivity cs)
    : needle_(needle), finder_(needle_, cs) {}

bool TSliceCount::Continue(const TReceiveStore& store, qint64 units) {
  if (needle_.isEmpty()) {
    return true;
  }
  qint64 read = 0;
  while (next_ < store.ParagraphCount() && (read == 0 || read < units)) {
    const QStringView text = store.Paragraph(next_++);
    read += text.size() + 1;
    for (qsizetype i = finder_.IndexIn(text, 0); i >= 0; i = finder_.IndexIn(text, i + needle_.size())) {
      ++matches_;
    }
  }
  return next_ >= store.ParagraphCount();
}
