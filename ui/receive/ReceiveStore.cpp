/*
 * Keeps appended text as paragraphs packed end to end in large UTF-16 buffers, with styles and
 * received forms in side lists for the paragraphs that have them. Append cuts a line at its breaks
 * and passes each piece to Add, while ExtendLast takes the newest paragraph off and adds it again,
 * longer. Both finish in DropOldest and return how many paragraphs went from the front, by which a
 * caller's indexes shift. Paragraphs and buffers are numbered absolutely, offset by
 * firstParagraph_ and firstChunk_, so stored numbers stay right when the front is dropped.
 */
#include "ReceiveStore.h"

#include <algorithm>
#include <cstring>

namespace {

// Text is kept in buffers of this many UTF-16 units; a longer paragraph gets a buffer of its own.
constexpr std::size_t kChunkUnits = std::size_t{1} << 20;

}  // namespace

TReceiveStore::TReceiveStore(TLimit limit) : limit_(limit) {}

qint64 TReceiveStore::Append(QStringView line, bool sent) {
  return Append(line, {}, QStringView(), sent);
}

qint64 TReceiveStore::Append(QStringView line, std::span<const TStyleRun> runs, QStringView received,
                             bool sent) {
  const std::uint64_t firstOfLine = firstParagraph_ + paragraphs_.size();
  std::size_t run = 0;  // the first run that starts after the paragraph's start
  // Stores one paragraph with the runs that fall inside it, rebased to its start. The run index
  // carries over between calls, so runs must be sorted by from. For "ab\ncdef" with red at 0 and
  // blue at 4, the second paragraph starts at 3: red is still in force and becomes {0, red}, blue
  // becomes {1, blue}.
  const auto add = [&](qsizetype start, qsizetype end, TBreak kind) {
    if (!runs.empty()) {
      while (run < runs.size() && runs[run].from <= start) {
        ++run;
      }
      std::vector<TStyleRun> own;
      if (run > 0 && !runs[run - 1].style.Plain()) {
        own.push_back({0, runs[run - 1].style});
      }
      for (std::size_t k = run; k < runs.size() && runs[k].from < end; ++k) {
        if (!own.empty() || !runs[k].style.Plain()) {  // what comes before the first run is plain anyway
          own.push_back({static_cast<std::uint32_t>(runs[k].from - start), runs[k].style});
        }
      }
      if (!own.empty()) {
        // Every removal from styled_ must subtract this same sum, or the byte limit drifts.
        extraBytes_ += kExtraBytes + static_cast<qint64>(own.size() * sizeof(TStyleRun));
        styled_.push_back({firstParagraph_ + paragraphs_.size(), std::move(own)});
      }
    }
    Add(line.sliced(start, end - start), kind, sent);
  };
  const QChar* text = line.data();
  const qsizetype size = line.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (c != u'\r' && c != u'\n') {
      continue;
    }
    TBreak kind = c == u'\n' ? TBreak::Lf : TBreak::Cr;
    const qsizetype end = i;
    // CR LF counts as one break, so "a\r\nb" gives two paragraphs with no empty one between.
    if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
      kind = TBreak::CrLf;
      ++i;
    }
    add(start, end, kind);
    start = i + 1;
  }
  // Runs even when nothing is left: an empty line still makes a paragraph, and "ab\n" makes "ab"
  // and an empty one.
  add(start, size, TBreak::EndOfLine);
  // Null means the line arrived as shown; an empty but non-null string is kept and replaces the
  // line in Text().
  if (!received.isNull()) {
    extraBytes_ += kExtraBytes + received.size() * 2;
    received_.push_back(
        {firstOfLine, firstParagraph_ + paragraphs_.size() - firstOfLine, received.toString()});
  }
  ++lineCount_;
  return DropOldest();
}

// Grows the last paragraph without counting a new line; with nothing kept it is a plain Append.
// Breaks inside more are not looked for, so the result stays one paragraph.
qint64 TReceiveStore::ExtendLast(QStringView more, std::span<const TStyleRun> runs, QStringView received,
                                 int erase, qsizetype keep) {
  if (paragraphs_.empty()) {
    return Append(more, runs, received);
  }
  const std::uint64_t absolute = firstParagraph_ + paragraphs_.size() - 1;
  // A deep copy is needed, because Add may later write over the very units a view would point to.
  const QString before = Paragraph(ParagraphCount() - 1).toString();
  qsizetype kept = before.size();
  // A surrogate pair goes as one character: with five units ending in a pair, erase 1 leaves
  // three.
  for (int i = 0; i < erase && kept > keep; ++i) {
    --kept;
    if (kept > keep && QChar::isLowSurrogate(before[kept].unicode()) &&
        QChar::isHighSurrogate(before[kept - 1].unicode())) {
      --kept;
    }
  }
  // The received form: kept whole when the line already has one or this piece differs.
  const bool hasReceived = !received_.empty() && received_.back().paragraph == absolute;
  if (hasReceived) {
    received_.back().text += received.isNull() ? more : received;
    extraBytes_ += (received.isNull() ? more : received).size() * 2;
  } else if (!received.isNull() || kept < before.size()) {
    // Starts from the uncut text, so erased characters survive here: "abc" with one erased and "d"
    // added shows "abd" but is received as "abcd".
    QString text = before + (received.isNull() ? more.toString() : received.toString());
    extraBytes_ += kExtraBytes + text.size() * 2;
    received_.push_back({absolute, 1, std::move(text)});
  }
  // Styles: the old ones cut where the text was cut, the new ones after them.
  std::vector<TStyleRun> joined;
  const bool styled = !styled_.empty() && styled_.back().paragraph == absolute;
  if (styled) {
    joined = std::move(styled_.back().runs);
    extraBytes_ -= kExtraBytes + static_cast<qint64>(joined.size() * sizeof(TStyleRun));
    styled_.pop_back();
    std::erase_if(joined, [&](const TStyleRun& run) { return run.from >= static_cast<std::uint32_t>(kept); });
  }
  const auto at = static_cast<std::uint32_t>(kept);
  // A run lasts until the next one, so a plain run is put at the join to stop the old colour
  // spilling into new text that does not begin with a run of its own.
  if (!joined.empty() && !joined.back().style.Plain() && (runs.empty() || runs.front().from > 0)) {
    joined.push_back({at, TTextStyle{}});
  }
  for (const TStyleRun& run : runs) {
    joined.push_back({run.from + at, run.style});
  }
  if (!joined.empty()) {
    extraBytes_ += kExtraBytes + static_cast<qint64>(joined.size() * sizeof(TStyleRun));
    styled_.push_back({absolute, std::move(joined)});
  }
  // The paragraph again, at the end of the newest buffer.
  const TParagraph last = paragraphs_.back();
  TChunk& chunk = chunks_.back();
  if (last.chunk == firstChunk_ + chunks_.size() - 1 && last.offset + last.length == chunk.used) {
    chunk.used = last.offset;  // written over in place, so a line growing a key at a time wastes nothing
  }
  units_ -= last.length;
  paragraphs_.pop_back();
  QString grown = before.first(kept);
  grown.append(more);
  Add(grown, TBreak::EndOfLine, last.sent);
  return DropOldest();
}

// A paragraph never spans two buffers, which lets Paragraph() return a single view. When the
// newest buffer has too little room its tail stays unused and another is opened, larger than usual
// only if the text needs it.
void TReceiveStore::Add(QStringView text, TBreak breakAfter, bool sent) {
  const auto units = static_cast<std::size_t>(text.size());
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < units) {
    const std::size_t capacity = std::max(units, kChunkUnits);
    chunks_.push_back({std::make_unique_for_overwrite<char16_t[]>(capacity), capacity, 0});
  }
  TChunk& chunk = chunks_.back();
  std::memcpy(chunk.data.get() + chunk.used, text.utf16(), units * sizeof(char16_t));
  paragraphs_.push_back({firstChunk_ + chunks_.size() - 1, static_cast<std::uint32_t>(chunk.used),
                         static_cast<std::uint32_t>(units), breakAfter, sent});
  chunk.used += units;
  units_ += static_cast<qint64>(units);
}

// Drops from the front until all three limits hold or one paragraph is left, and returns the
// number dropped.
qint64 TReceiveStore::DropOldest() {
  qint64 dropped = 0;
  // The newest paragraph stays, whatever the limit.
  while (paragraphs_.size() > 1 && (static_cast<qint64>(paragraphs_.size()) > limit_.paragraphs ||
                                    units_ > limit_.units || Bytes() > limit_.bytes)) {
    units_ -= paragraphs_.front().length;
    paragraphs_.pop_front();
    ++firstParagraph_;
    ++dropped;
    while (!styled_.empty() && styled_.front().paragraph < firstParagraph_) {
      extraBytes_ -= kExtraBytes + static_cast<qint64>(styled_.front().runs.size() * sizeof(TStyleRun));
      styled_.pop_front();
    }
    while (!received_.empty() && received_.front().paragraph < firstParagraph_) {
      extraBytes_ -= kExtraBytes + received_.front().text.size() * 2;
      received_.pop_front();
    }
    // A buffer is freed only once no kept paragraph lies in it. front() is valid here because the
    // loop starts with at least two paragraphs.
    while (paragraphs_.front().chunk > firstChunk_) {
      chunks_.pop_front();
      ++firstChunk_;
    }
  }
  return dropped;
}

void TReceiveStore::Clear() {
  // Keep one ordinary buffer: with automatic clearing the area is emptied many times a second.
  if (!chunks_.empty() && chunks_.back().capacity == kChunkUnits) {
    TChunk kept = std::move(chunks_.back());
    kept.used = 0;
    chunks_.clear();
    chunks_.push_back(std::move(kept));
  } else {
    chunks_.clear();
  }
  paragraphs_.clear();
  units_ = 0;
  lineCount_ = 0;
  // Numbering restarts at 0, so the side lists must be emptied too, or old entries would match new
  // paragraphs. firstChunk_ can stay, since new paragraphs are numbered from it.
  firstParagraph_ = 0;
  styled_.clear();
  received_.clear();
  extraBytes_ = 0;
}

// Binary search works because entries are added in ascending paragraph order. An empty span means
// the paragraph is plain; the span points into styled_, so don't hold it across a change to the
// store.
std::span<const TStyleRun> TReceiveStore::Runs(qint64 index) const {
  const std::uint64_t paragraph = firstParagraph_ + static_cast<std::uint64_t>(index);
  const auto found = std::lower_bound(styled_.begin(), styled_.end(), paragraph,
                                      [](const TStyled& s, std::uint64_t p) { return s.paragraph < p; });
  if (found == styled_.end() || found->paragraph != paragraph) {
    return {};
  }
  return found->runs;
}

// The index counts from the oldest kept paragraph and is not checked. The view points into the
// buffer, so it must not outlive a drop, an extension or a clear.
QStringView TReceiveStore::Paragraph(qint64 index) const {
  const TParagraph& p = paragraphs_[static_cast<std::size_t>(index)];
  return QStringView(ChunkOf(p).data.get() + p.offset, p.length);
}

QString TReceiveStore::Text() const {
  qsizetype size = 0;
  for (const TParagraph& p : paragraphs_) {
    size += p.length + 2;
  }
  QString text;
  text.reserve(size);
  // Walks received_ in step with the paragraphs, as both are in ascending order, so no search is
  // needed.
  auto received = received_.begin();
  for (qint64 i = 0; i < ParagraphCount(); ++i) {
    if (received != received_.end() &&
        received->paragraph == firstParagraph_ + static_cast<std::uint64_t>(i)) {
      text += received->text;
      text += QStringLiteral("\r\n");
      // Skips the paragraphs the received form stands for, less one for the loop's own step: three
      // paragraphs from index 5 set i to 7, and the loop goes on at 8.
      i += static_cast<qint64>(received->paragraphs) - 1;
      ++received;
      continue;
    }
    text.append(Paragraph(i));
    switch (BreakAfter(i)) {
      case TBreak::EndOfLine:
      case TBreak::CrLf:
        text += QStringLiteral("\r\n");
        break;
      case TBreak::Lf:
        text += u'\n';
        break;
      case TBreak::Cr:
        text += u'\r';
        break;
    }
  }
  return text;
}
