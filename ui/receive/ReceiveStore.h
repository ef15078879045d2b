#pragma once
// The receive area's text: appended lines kept as paragraphs (the pieces between line breaks) in large
// shared buffers, so that appending costs the same however much is held. With a limit, the oldest
// paragraphs make room for new ones.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "EscapeReader.h"

// The most a store keeps; unlimited unless set.
struct TReceiveLimit {
  qint64 paragraphs = std::numeric_limits<qint64>::max();
  qint64 units = std::numeric_limits<qint64>::max();  // UTF-16 units of text
  // Memory: two bytes a unit of text and TReceiveStore::kParagraphBytes a paragraph.
  qint64 bytes = std::numeric_limits<qint64>::max();
};

class TReceiveStore {
 public:
  // How a paragraph ends: the end of an appended line, or a break inside it.
  enum class TBreak : std::uint8_t { EndOfLine, CrLf, Lf, Cr };
  using TLimit = TReceiveLimit;
  // What each paragraph costs besides its text: the store's record of it and the row count a view keeps.
  static constexpr qint64 kParagraphBytes = 32;

  explicit TReceiveStore(TLimit limit = {});

  // Splits the line at CR LF, LF and lone CR. Returns how many of the oldest paragraphs were dropped to
  // stay within the limit (their indices then move down by that much).
  // A sent line (an echo) is marked as such in all its paragraphs.
  qint64 Append(QStringView line, bool sent = false);
  // The same for a line with styles (runs over its units, as TEscapeReader gives them, none for plain
  // text) and, when the line shows other than what arrived (sequences hidden, backspaces applied), the line
  // as received: the text kept for saving.
  qint64 Append(QStringView line, std::span<const TStyleRun> runs, QStringView received, bool sent = false);
  // Goes on with the last paragraph (which must hold no break): first takes back up to erase characters
  // from its end, never from its first keep units, then adds more, its runs and, where it differs, the
  // piece as received. Returns how many of the oldest paragraphs were dropped.
  qint64 ExtendLast(QStringView more, std::span<const TStyleRun> runs, QStringView received, int erase,
                    qsizetype keep);
  void Clear();
  void SetLimit(TLimit limit) { limit_ = limit; }

  qint64 ParagraphCount() const { return static_cast<qint64>(paragraphs_.size()); }
  // UTF-16 units of text kept.
  qint64 Units() const { return units_; }
  // Calls f(length) for every paragraph, oldest first: a walk over all of them without building views.
  template <class F>
  void ForEachLength(F f) const {
    for (const TParagraph& p : paragraphs_) {
      f(static_cast<qint64>(p.length));
    }
  }
  // The memory the limit's bytes count: text, paragraph records, styles and lines as received.
  qint64 Bytes() const { return units_ * 2 + ParagraphCount() * kParagraphBytes + extraBytes_; }
  QStringView Paragraph(qint64 index) const;
  TBreak BreakAfter(qint64 index) const { return paragraphs_[static_cast<std::size_t>(index)].breakAfter; }
  // True for the paragraphs of a line appended as sent (an echo), drawn apart from what arrived.
  bool Sent(qint64 index) const { return paragraphs_[static_cast<std::size_t>(index)].sent; }
  // Lines appended since the last clear.
  qint64 LineCount() const { return lineCount_; }
  // The styles of a paragraph, from its first unit; empty when it is plain.
  std::span<const TStyleRun> Runs(qint64 index) const;
  // The whole text as appended: every line followed by "\r\n", breaks inside lines as they came; a line
  // appended with its received form gives that instead, as long as its first paragraph is kept.
  QString Text() const;

 private:
  struct TParagraph {
    std::uint64_t chunk;  // counted from the first chunk ever made, so that dropping keeps them valid
    std::uint32_t offset;
    std::uint32_t length;
    TBreak breakAfter;
    bool sent;
  };
  // A view keeps one row count (qint64) per paragraph beside this record.
  static_assert(sizeof(TParagraph) + sizeof(qint64) <= kParagraphBytes);
  struct TChunk {
    std::unique_ptr<char16_t[]> data;
    std::size_t capacity;
    std::size_t used;
  };

  // Paragraphs with styles, and lines kept as received, by absolute paragraph number (firstParagraph_
  // counts those dropped). Most text has neither, so they are kept apart rather than on every paragraph.
  struct TStyled {
    std::uint64_t paragraph;
    std::vector<TStyleRun> runs;
  };
  struct TReceived {
    std::uint64_t paragraph;  // the line's first
    std::uint64_t paragraphs;
    QString text;
  };
  static constexpr qint64 kExtraBytes = 48;

  void Add(QStringView text, TBreak breakAfter, bool sent);
  qint64 DropOldest();
  const TChunk& ChunkOf(const TParagraph& p) const { return chunks_[p.chunk - firstChunk_]; }

  TLimit limit_;
  std::deque<TChunk> chunks_;
  std::uint64_t firstChunk_ = 0;
  std::deque<TParagraph> paragraphs_;
  qint64 units_ = 0;
  qint64 lineCount_ = 0;
  std::uint64_t firstParagraph_ = 0;
  std::deque<TStyled> styled_;
  std::deque<TReceived> received_;
  qint64 extraBytes_ = 0;
};
