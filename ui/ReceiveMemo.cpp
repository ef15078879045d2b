/*
 * Keeps received text in large UTF-16 buffers and paints it wrapped to the viewport width, with
 * selection and copying. AppendLine splits a line into paragraphs, and each records its row count
 * and the point from which its characters are all one cell wide, so rows of that tail are computed
 * rather than measured. rowEnds_ holds running row totals, which turn a scroll position into a
 * paragraph by binary search. EnsureLayout renews all this after a font or width change and must
 * run before rows are used. Appending only starts a timer; the scroll bar and the painting catch
 * up later.
 */
#include "ReceiveMemo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Text is kept in buffers of this many UTF-16 units; a longer paragraph gets a buffer of its own.
constexpr std::size_t kChunkUnits = std::size_t{1} << 20;
constexpr int kMargin = 2;
// Marks a character not measured yet; CharWidth limits real widths to 0xFFFE so that none can
// equal it.
constexpr std::uint16_t kUnknownWidth = 0xFFFF;
// Rows are repainted at most this often while lines pour in.
constexpr int kRepaintMs = 15;

// Control characters are painted as their pictures (U+2400 block) so that every byte takes a place.
char16_t DisplayChar(char16_t c) {
  if (c < 0x20) {
    // A line feed, 0x0A, becomes U+240A.
    return static_cast<char16_t>(0x2400 + c);
  }
  if (c == 0x7F) {
    return 0x2421;
  }
  return c;
}

}  // namespace

TReceiveMemo::TReceiveMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::IBeamCursor);
  repaint_.setSingleShot(true);
  repaint_.setInterval(kRepaintMs);
  connect(&repaint_, &QTimer::timeout, this, [this] {
    SyncScrollBar();
    viewport()->update();
  });
}

TReceiveMemo::~TReceiveMemo() = default;

void TReceiveMemo::AppendLine(const QString& line) {
  // The new paragraphs are counted with the current font and width, so older ones must be up to
  // date first, or rowEnds_ would add up rows of two layouts.
  EnsureLayout();
  const QChar* text = line.constData();
  const qsizetype size = line.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (c != u'\r' && c != u'\n') {
      continue;
    }
    TBreak kind = c == u'\n' ? TBreak::Lf : TBreak::Cr;
    const qsizetype end = i;
    // CR LF is one break: "a", CR, LF, "b" gives the paragraphs "a" and "b", with no empty one
    // between them.
    if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') {
      kind = TBreak::CrLf;
      ++i;
    }
    AddParagraph(text + start, end - start, kind);
    start = i + 1;
  }
  // What follows the last break is added even when empty, so an empty line still takes a row and
  // "abc" with a final LF becomes two paragraphs.
  AddParagraph(text + start, size - start, TBreak::EndOfLine);
  ++lineCount_;
  // The scroll bar follows at the next repaint: setting it per line would cost more than the line.
  followEnd_ = true;
  ScheduleRepaint();
}

void TReceiveMemo::AddParagraph(const QChar* text, qsizetype length, TBreak breakAfter) {
  const auto units = static_cast<std::size_t>(length);
  // A paragraph is kept in one piece, so that its text can be read through a single pointer; what
  // is left at the end of the previous buffer stays unused.
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < units) {
    const std::size_t capacity = std::max(units, kChunkUnits);
    chunks_.push_back({std::make_unique_for_overwrite<char16_t[]>(capacity), capacity, 0});
  }
  TChunk& chunk = chunks_.back();
  char16_t* target = chunk.data.get() + chunk.used;
  std::memcpy(target, text, units * sizeof(char16_t));
  TParagraph p{static_cast<std::uint32_t>(chunks_.size() - 1),
               static_cast<std::uint32_t>(chunk.used),
               static_cast<std::uint32_t>(units),
               0,
               CellsFrom(target, static_cast<std::uint32_t>(units)),
               breakAfter};
  chunk.used += units;
  // RowsOf reads the text and cellsFrom through p, so both have to be in place before this call.
  p.rows = RowsOf(p);
  // Running totals: paragraphs of 1, 3 and 2 rows give 1, 4 and 6.
  rowEnds_.push_back((rowEnds_.empty() ? 0 : rowEnds_.back()) + p.rows);
  paragraphs_.push_back(p);
}

qint64 TReceiveMemo::DisplayedRows() const {
  EnsureLayout();
  return rowEnds_.empty() ? 0 : rowEnds_.back();
}

QString TReceiveMemo::Text() const {
  qsizetype size = 0;
  for (const TParagraph& p : paragraphs_) {
    size += p.length + 2;
  }
  QString text;
  text.reserve(size);
  for (const TParagraph& p : paragraphs_) {
    text.append(reinterpret_cast<const QChar*>(ParagraphText(p)), p.length);
    switch (p.breakAfter) {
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

void TReceiveMemo::Clear() {
  // Keep one ordinary buffer: with automatic clearing the area is emptied many times a second.
  if (!chunks_.empty() && chunks_.front().capacity == kChunkUnits) {
    chunks_.resize(1);
    chunks_.front().used = 0;
  } else {
    chunks_.clear();
  }
  paragraphs_.clear();
  rowEnds_.clear();
  lineCount_ = 0;
  // The cached head and the selection refer to paragraphs by index. Kept past this point, they
  // would apply to whatever new text takes the same index.
  cachedParagraph_ = -1;
  anchor_ = cursor_ = TPos{};
  followEnd_ = true;
  ScheduleRepaint();
}

const char16_t* TReceiveMemo::ParagraphText(const TParagraph& p) const {
  return chunks_[p.chunk].data.get() + p.offset;
}

int TReceiveMemo::CharWidth(char16_t c) const {
  if (widths_.empty()) {
    widths_.assign(0x10000, kUnknownWidth);
  }
  std::uint16_t& width = widths_[c];
  if (width == kUnknownWidth) {
    if (QChar::isHighSurrogate(c)) {
      // The whole width of a pair is put on its first half and none on the second, so wrapping
      // keeps the two together unless the pair alone is wider than the row.
      width = static_cast<std::uint16_t>(2 * cellWidth_);  // the pair's glyph, roughly
    } else if (QChar::isLowSurrogate(c)) {
      width = 0;
    } else {
      width = static_cast<std::uint16_t>(
          std::clamp(QFontMetrics(font()).horizontalAdvance(QChar(DisplayChar(c))), 0, 0xFFFE));
    }
  }
  return width;
}

// Finds where the one-cell tail begins by walking back from the end to the last character of
// another width. If 中 is wider than a cell, "中abc" gives 1; text made of cells only gives 0, and
// text ending in 中 gives its full length.
std::uint32_t TReceiveMemo::CellsFrom(const char16_t* text, std::uint32_t length) const {
  // Printable ASCII, most of what arrives, is measured once per font.
  const bool ascii = asciiOneCell_;
  std::uint32_t from = length;
  while (from > 0) {
    const char16_t c = text[from - 1];
    if (!(ascii && c >= 0x20 && c < 0x7F) && CharWidth(c) != cellWidth_) {
      break;
    }
    --from;
  }
  return from;
}

int TReceiveMemo::AvailableWidth() const {
  return std::max(1, viewport()->width() - 2 * kMargin);
}

int TReceiveMemo::LineHeight() const {
  return std::max(1, QFontMetrics(font()).lineSpacing());
}

int TReceiveMemo::VisibleRowCount() const {
  return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

std::uint32_t TReceiveMemo::Columns() const {
  // At least one column, even in a viewport narrower than a character, because RowsOf divides by
  // this.
  return static_cast<std::uint32_t>(std::max(1, AvailableWidth() / cellWidth_));
}

// Wraps the part before cellsFrom by measuring each character. starts receives the first character
// of each row, and fit the number of tail cells that still go on the last of these rows.
void TReceiveMemo::MeasureHead(const TParagraph& p, THead& head) const {
  const int available = AvailableWidth();
  const char16_t* text = ParagraphText(p);
  // The first row exists even without text, so an empty paragraph is one row high.
  head.starts.assign(1, 0);
  int used = 0;
  for (std::uint32_t i = 0; i < p.cellsFrom; ++i) {
    const int width = CharWidth(text[i]);
    // The test for used > 0 lets a character wider than the viewport have a row to itself instead
    // of opening empty rows before it.
    if (used > 0 && used + width > available) {
      head.starts.push_back(i);
      used = 0;
    }
    used += width;
  }
  // With 100 pixels available, 30 used and cells of 8, 8 more cells fit. If no width is used, a
  // full row is free.
  head.fit = used == 0 ? Columns() : static_cast<std::uint32_t>(std::max(0, (available - used) / cellWidth_));
}

std::uint32_t TReceiveMemo::RowsOf(const TParagraph& p) const {
  MeasureHead(p, scratchHead_);
  const auto headRows = static_cast<std::uint32_t>(scratchHead_.starts.size());
  const std::uint32_t tail = p.length - p.cellsFrom;
  if (tail <= scratchHead_.fit) {
    return headRows;
  }
  const std::uint32_t columns = Columns();
  // Rounds up to whole rows: with one head row, fit 8, 12 columns and a tail of 30, the remaining
  // 22 cells take 2 rows, 3 in all.
  return headRows + (tail - scratchHead_.fit + columns - 1) / columns;
}

const TReceiveMemo::THead& TReceiveMemo::HeadOf(qint64 paragraph) const {
  // One paragraph is cached because painting asks for its rows one after another. The returned
  // reference is overwritten when another paragraph is asked for.
  if (cachedParagraph_ != paragraph) {
    MeasureHead(paragraphs_[static_cast<std::size_t>(paragraph)], cachedHead_);
    cachedParagraph_ = paragraph;
  }
  return cachedHead_;
}

// Gives the first character of a row and the one after its last. With cellsFrom 2, one head row,
// fit 8, 12 columns and length 32, the rows are 0 to 10, 10 to 22 and 22 to 32. The arithmetic
// must agree with RowsOf, which decided how many rows there are.
std::pair<std::uint32_t, std::uint32_t> TReceiveMemo::RowSpan(qint64 paragraph, qint64 row) const {
  const TParagraph& p = paragraphs_[static_cast<std::size_t>(paragraph)];
  const THead& head = HeadOf(paragraph);
  const auto index = static_cast<std::size_t>(row);
  const std::size_t headRows = head.starts.size();
  if (index + 1 < headRows) {
    return {head.starts[index], head.starts[index + 1]};
  }
  const std::uint32_t tailStart = std::min(p.cellsFrom + head.fit, p.length);
  if (index + 1 == headRows) {
    return {head.starts[index], tailStart};
  }
  const std::uint32_t columns = Columns();
  // Multiplied in 64 bits, so that a very long paragraph cannot wrap the product around before it
  // is limited to the length.
  const auto start = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(tailStart + std::uint64_t{columns} * (index - headRows), p.length));
  return {start, std::min(start + columns, p.length)};
}

void TReceiveMemo::EnsureLayout() const {
  if (fontChanged_) {
    widths_.clear();
    // Set before any character is measured, since CharWidth derives the width of a surrogate pair
    // from it.
    cellWidth_ = std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')));
    fontChanged_ = false;
    asciiOneCell_ = false;
    bool oneCell = true;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
      oneCell = oneCell && CharWidth(c) == cellWidth_;
    }
    asciiOneCell_ = oneCell;
    // cellsFrom depends on the font alone, so a mere change of width skips this pass over the
    // text.
    for (TParagraph& p : const_cast<std::deque<TParagraph>&>(paragraphs_)) {
      p.cellsFrom = CellsFrom(ParagraphText(p), p.length);
    }
    // No real width is below 1, so -1 forces the row count below to run.
    layoutWidth_ = -1;
  }
  const int width = AvailableWidth();
  if (layoutWidth_ == width) {
    return;
  }
  layoutWidth_ = width;
  cachedParagraph_ = -1;
  qint64 rows = 0;
  // rowEnds_ has one entry per paragraph and is overwritten in place.
  auto end = rowEnds_.begin();
  for (TParagraph& p : const_cast<std::deque<TParagraph>&>(paragraphs_)) {
    p.rows = RowsOf(p);
    rows += p.rows;
    *end++ = rows;
  }
}

void TReceiveMemo::UpdateScrollBar(bool toEnd) {
  const qint64 total = rowEnds_.empty() ? 0 : rowEnds_.back();
  const int visible = VisibleRowCount();
  // With 100 rows and 30 visible the last position is 70; if everything fits it is 0.
  const int maximum = static_cast<int>(std::clamp<qint64>(total - visible, 0, INT_MAX));
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(visible);
  // The range comes before the value, because the bar would limit the new value to its old range.
  bar->setRange(0, maximum);
  if (toEnd) {
    bar->setValue(maximum);
  }
}

void TReceiveMemo::SyncScrollBar() const {
  if (followEnd_) {
    followEnd_ = false;
    const_cast<TReceiveMemo*>(this)->UpdateScrollBar(true);
  }
}

void TReceiveMemo::ScheduleRepaint() {
  // A running timer is left alone: restarting it for each line would put the repaint off for as
  // long as lines keep coming quickly.
  if (!repaint_.isActive()) {
    repaint_.start();
  }
}

bool TReceiveMemo::AtEnd() const {
  SyncScrollBar();
  return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

qint64 TReceiveMemo::ParagraphAtRow(qint64 row) const {
  // Finds the first total greater than row. With totals 1, 4 and 6, row 0 is in paragraph 0, rows
  // 1 to 3 in paragraph 1 and row 4 in paragraph 2. A row past the end gives the last paragraph,
  // and an empty list gives -1, so callers test for that first.
  const auto it = std::upper_bound(rowEnds_.begin(), rowEnds_.end(), row);
  return std::min<qint64>(it - rowEnds_.begin(), static_cast<qint64>(paragraphs_.size()) - 1);
}

qint64 TReceiveMemo::FirstRowOf(qint64 paragraph) const {
  return paragraph <= 0 ? 0 : rowEnds_[static_cast<std::size_t>(paragraph - 1)];
}

// Each character is replaced by exactly one, so columns of the stored text also hold in the shown
// text.
QString TReceiveMemo::DisplayText(const char16_t* text, std::size_t length) {
  QString out(static_cast<qsizetype>(length), Qt::Uninitialized);
  QChar* target = out.data();
  for (std::size_t i = 0; i < length; ++i) {
    target[i] = QChar(DisplayChar(text[i]));
  }
  return out;
}

QStringList TReceiveMemo::VisibleRows() const {
  EnsureLayout();
  SyncScrollBar();
  QStringList rows;
  if (paragraphs_.empty()) {
    return rows;
  }
  const int wanted = VisibleRowCount();
  qint64 paragraph = ParagraphAtRow(verticalScrollBar()->value());
  // The top of the view may lie inside a wrapped paragraph, so the first one starts at this row
  // and later ones at 0.
  qint64 row = verticalScrollBar()->value() - FirstRowOf(paragraph);
  while (paragraph < static_cast<qint64>(paragraphs_.size()) && rows.size() < wanted) {
    const TParagraph& p = paragraphs_[static_cast<std::size_t>(paragraph)];
    const char16_t* text = ParagraphText(p);
    for (; row < p.rows && rows.size() < wanted; ++row) {
      const auto [start, end] = RowSpan(paragraph, row);
      rows.append(DisplayText(text + start, end - start));
    }
    ++paragraph;
    row = 0;
  }
  return rows;
}

void TReceiveMemo::paintEvent(QPaintEvent*) {
  EnsureLayout();
  SyncScrollBar();
  QPainter painter(viewport());
  if (paragraphs_.empty()) {
    return;
  }
  const QFontMetrics metrics(font());
  const int lineHeight = LineHeight();
  const int height = viewport()->height();
  // The cursor may lie before the anchor after dragging upwards, so the two are put in order.
  const TPos selectionStart = std::min(anchor_, cursor_);
  const TPos selectionEnd = std::max(anchor_, cursor_);
  const bool hasSelection = selectionStart != selectionEnd;
  const QPalette& colours = palette();

  qint64 paragraph = ParagraphAtRow(verticalScrollBar()->value());
  qint64 row = verticalScrollBar()->value() - FirstRowOf(paragraph);
  int y = kMargin;
  while (paragraph < static_cast<qint64>(paragraphs_.size()) && y < height) {
    const TParagraph& p = paragraphs_[static_cast<std::size_t>(paragraph)];
    const char16_t* text = ParagraphText(p);
    for (; row < p.rows && y < height; ++row, y += lineHeight) {
      const auto [start, end] = RowSpan(paragraph, row);
      const QString shown = DisplayText(text + start, end - start);
      painter.setPen(colours.color(QPalette::Text));
      painter.drawText(kMargin, y + metrics.ascent(), shown);
      if (!hasSelection) {
        continue;
      }
      // The part of this row inside the selection, in characters of the row.
      const TPos rowStart{paragraph, start};
      const TPos rowEnd{paragraph, end};
      // A selection that starts exactly at the row's end is let through, since it may contain the
      // line break that is marked below.
      if (selectionEnd <= rowStart || rowEnd < selectionStart) {
        continue;
      }
      // For a row of characters 10 to 22 and a selection from 15 to 40 in the same paragraph, from
      // is 5 and to is 12.
      const qint64 from = selectionStart <= rowStart ? 0 : selectionStart.column - start;
      const qint64 to = rowEnd <= selectionEnd ? end - start : selectionEnd.column - start;
      const int x0 = kMargin + metrics.horizontalAdvance(shown.left(from));
      const QString part = shown.mid(from, to - from);
      // A selected line break shows as a little space after the row.
      const int width = metrics.horizontalAdvance(part) + (rowEnd < selectionEnd && end == p.length ? 4 : 0);
      painter.fillRect(QRect(x0, y, width, lineHeight), colours.color(QPalette::Highlight));
      painter.setPen(colours.color(QPalette::HighlightedText));
      painter.drawText(x0, y + metrics.ascent(), part);
    }
    ++paragraph;
    row = 0;
  }
}

void TReceiveMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Asked before the scroll range is recomputed, as afterwards the old value no longer tells
  // whether the end was in view. A pending followEnd_ counts as being at the end.
  const bool atEnd = followEnd_ || AtEnd();
  EnsureLayout();
  UpdateScrollBar(atEnd);
}

void TReceiveMemo::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    fontChanged_ = true;
    const bool atEnd = followEnd_ || AtEnd();
    EnsureLayout();
    UpdateScrollBar(atEnd);
    viewport()->update();
  }
}

void TReceiveMemo::scrollContentsBy(int, int) {
  // The distances are ignored because painting works out its rows from the scroll bar's value.
  viewport()->update();
}

TReceiveMemo::TPos TReceiveMemo::PositionAt(QPoint point) const {
  EnsureLayout();
  SyncScrollBar();
  if (paragraphs_.empty()) {
    return {};
  }
  const qint64 total = rowEnds_.back();
  // A drag above the viewport gives a negative offset and so reaches rows before the visible ones;
  // results below 0 are raised to 0 further down.
  const qint64 row = verticalScrollBar()->value() + (point.y() - kMargin) / LineHeight();
  if (point.y() < kMargin && verticalScrollBar()->value() == 0) {
    return {0, 0};
  }
  if (row >= total) {
    const auto last = static_cast<qint64>(paragraphs_.size()) - 1;
    return {last, paragraphs_.back().length};
  }
  const qint64 paragraph = ParagraphAtRow(std::max<qint64>(row, 0));
  const qint64 rowInParagraph = std::max<qint64>(row, 0) - FirstRowOf(paragraph);
  const TParagraph& p = paragraphs_[static_cast<std::size_t>(paragraph)];
  const auto [start, end] = RowSpan(paragraph, rowInParagraph);
  const char16_t* text = ParagraphText(p);
  int x = kMargin;
  for (std::uint32_t i = start; i < end; ++i) {
    const int width = CharWidth(text[i]);
    // The nearer edge of a character wins: for one 8 pixels wide starting at x 2, a point left of
    // 6 falls before it, and others go on to the next.
    if (point.x() < x + width / 2) {
      return {paragraph, i};
    }
    x += width;
  }
  return {paragraph, end};
}

void TReceiveMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    anchor_ = cursor_ = PositionAt(event->position().toPoint());
    viewport()->update();
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void TReceiveMemo::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    // Only the cursor moves while dragging; the anchor stays where the button went down.
    cursor_ = PositionAt(event->position().toPoint());
    viewport()->update();
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TReceiveMemo::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    Copy();
    return;
  }
  if (event == QKeySequence::SelectAll) {
    SelectAll();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TReceiveMemo::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("复制"), this, &TReceiveMemo::Copy);
  copy->setEnabled(anchor_ != cursor_);
  menu.addAction(QStringLiteral("全选"), this, &TReceiveMemo::SelectAll);
  menu.exec(event->globalPos());
}

QString TReceiveMemo::SelectedText() const {
  const TPos from = std::min(anchor_, cursor_);
  const TPos to = std::max(anchor_, cursor_);
  QString text;
  // A negative paragraph means a position in no text, which must not be used as an index.
  if (from == to || from.paragraph < 0) {
    return text;
  }
  for (qint64 i = from.paragraph; i <= to.paragraph; ++i) {
    const TParagraph& p = paragraphs_[static_cast<std::size_t>(i)];
    const qint64 start = i == from.paragraph ? from.column : 0;
    const qint64 end = i == to.paragraph ? to.column : p.length;
    text.append(reinterpret_cast<const QChar*>(ParagraphText(p)) + start, end - start);
    if (i != to.paragraph) {
      // Breaks between paragraphs are copied as a plain LF whichever kind arrived, unlike in Text,
      // which restores CR, LF or CR LF.
      text += u'\n';
    }
  }
  return text;
}

void TReceiveMemo::SelectAll() {
  if (paragraphs_.empty()) {
    return;
  }
  anchor_ = {0, 0};
  cursor_ = {static_cast<qint64>(paragraphs_.size()) - 1, paragraphs_.back().length};
  viewport()->update();
}

void TReceiveMemo::Copy() const {
  const QString text = SelectedText();
  // Without a selection the clipboard keeps its present contents.
  if (!text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}
