/*
 * Shows text from store_ as wrapped rows that can be selected and copied. rowEnds_ holds a running
 * row count at each paragraph's end, starting from rowBase_, so a binary search turns a scroll
 * position into a paragraph. Appending extends these counts and starts a timer that moves the
 * scroll bar and repaints. After a change of width or font the counts of a large text are
 * estimated, made exact for the view before painting, and for the rest in idle slices. Code that
 * needs the rows in view calls EnsureLayout, SyncScrollBar and EnsureViewExact, in that order.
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
#include <optional>

#include "CellGlyphs.h"
#include "RowLayout.h"

namespace {

constexpr int kMargin = 2;
// Rows are repainted at most this often while lines pour in.
constexpr int kRepaintMs = 15;
const QColor kMarkColour(0xFF, 0xC1, 0x4D);
// A text up to this many UTF-16 units is laid out at once after a change of width (a few milliseconds);
// a larger one is estimated first and counted in idle time, this many units a slice.
constexpr qint64 kExactUnits = qint64{1} << 20;
constexpr qint64 kRefineUnits = qint64{2} << 20;
// Paragraphs whose row starts are kept.
constexpr std::size_t kCachedLayouts = 4;

// Rows a paragraph of `units` takes, from its length alone: right for one-cell text without long words.
qint64 EstimatedRows(qint64 units, int columns) {
  // Rounds up: 161 units in 80 columns give 3 rows. An empty paragraph still takes one.
  return std::max<qint64>(1, (units + columns - 1) / columns);
}
// Muted enough to read on the area's light yellow without shouting over the received text.
const QColor kSentColour(0x2E, 0x5C, 0x9E);

// The length is checked before the next unit is read, so a high surrogate that ends the text is
// not a pair.
bool IsPair(QStringView text, std::uint32_t i) {
  return QChar::isHighSurrogate(text[i].unicode()) && i + 1 < text.size() &&
         QChar::isLowSurrogate(text[i + 1].unicode());
}

}  // namespace

TReceiveMemo::TReceiveMemo(QWidget* parent) : QAbstractScrollArea(parent) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::IBeamCursor);
  repaint_.setSingleShot(true);
  repaint_.setInterval(kRepaintMs);
  // One move of the scroll bar and one repaint serve all the lines that came in since the timer
  // was started.
  connect(&repaint_, &QTimer::timeout, this, [this] {
    SyncScrollBar();
    viewport()->update();
  });
  refine_.setSingleShot(true);
  // With no interval the timer fires once pending events are handled. It is single-shot and
  // RefineSlice starts it again while work is left, so input and painting get their turn between
  // slices.
  refine_.setInterval(0);
  connect(&refine_, &QTimer::timeout, this, &TReceiveMemo::RefineSlice);
}

TReceiveMemo::~TReceiveMemo() = default;

QColor TReceiveMemo::SentColour() {
  return kSentColour;
}

void TReceiveMemo::AppendLine(const QString& line, bool sent) {
  AppendLine(line, {}, QString(), sent);
}

void TReceiveMemo::AppendOpenLine(const QString& line, std::span<const TStyleRun> runs,
                                  const QString& received) {
  AppendLine(line, runs, received);
  open_ = true;
}

bool TReceiveMemo::LastLineOpen() const {
  // An endless line (binary data, say) is cut into rows of this size, each stamped, rather than growing.
  constexpr qsizetype kLongest = 16384;
  return open_ && store_.ParagraphCount() > 0 &&
         store_.Paragraph(store_.ParagraphCount() - 1).size() < kLongest;
}

// Needs at least one paragraph in the store. The last paragraph's row count is taken off and
// AddedRows counts it afresh, as if the longer line had just been appended.
void TReceiveMemo::ExtendOpenLine(const QString& more, std::span<const TStyleRun> runs,
                                  const QString& received, int erase, qsizetype keep, bool ends) {
  EnsureLayout();
  const qint64 before = store_.ParagraphCount() - 1;
  const qint64 dropped = store_.ExtendLast(more, runs, received, erase, keep);
  rowEnds_.pop_back();
  // The cached row starts belong to the old text. They go before AddedRows, which may renumber the
  // cached paragraphs.
  std::erase_if(layouts_, [&](const TLayoutCache& layout) { return layout.paragraph == before; });
  AddedRows(before, dropped);
  open_ = !ends;
  // Backspaces may have shortened the line under a selection or a mark.
  const qint64 last = store_.ParagraphCount() - 1;
  const auto size = static_cast<std::uint32_t>(store_.Paragraph(last).size());
  for (TPos* pos : {&anchor_, &cursor_}) {
    if (pos->paragraph == last) {
      pos->column = std::min<qint64>(pos->column, size);
    }
  }
  // Marks hold unit offsets into the paragraph and are cut to its new length: a mark from 10 to 20
  // in a line now 15 long ends at 15.
  for (TMark& mark : marks_) {
    if (mark.paragraph == last) {
      mark.from = std::min(mark.from, size);
      mark.to = std::min(mark.to, size);
    }
  }
}

void TReceiveMemo::AppendLine(const QString& line, std::span<const TStyleRun> runs, const QString& received,
                              bool sent) {
  // Has to come before the store changes: Relayout writes rowEnds_ in place and needs exactly one
  // entry for each paragraph in the store.
  EnsureLayout();
  open_ = false;
  const qint64 before = store_.ParagraphCount();
  const qint64 dropped = store_.Append(line, runs, received, sent);
  AddedRows(before, dropped);
}

// Brings rowEnds_ in line with the store. before is the number of paragraphs counted until now,
// dropped how many the store removed at the front. With 5 counted, one added and 2 dropped, the 3
// that stay become 0 to 2 and the loop counts only paragraph 3.
void TReceiveMemo::AddedRows(qint64 before, qint64 dropped) {
  // The store may drop more paragraphs than had been counted, the new one among them, and rowEnds_
  // has no entries for those.
  Forget(std::min(dropped, before));
  for (qint64 i = std::max<qint64>(before - dropped, 0); i < store_.ParagraphCount(); ++i) {
    rowEnds_.push_back((rowEnds_.empty() ? rowBase_ : rowEnds_.back()) +
                       RowCount(store_.Paragraph(i), columns_));
  }
  // The scroll bar follows at the next repaint: setting it per line would cost more than the line.
  followEnd_ = true;
  ScheduleRepaint();
  // The signal comes last because a listener may append a line from its slot, as TReceiveCap does,
  // and so enter this method again; the counts must be complete by then. The total is raised first
  // because TReceiveCap compares it with the number in the signal to recognise the first drop.
  if (dropped > 0) {
    droppedSinceClear_ += dropped;
    emit OldestDropped(dropped);
  }
}

// Removes the first paragraphs from everything that is kept by paragraph number. It must run while
// rowEnds_ still has the entries of the dropped paragraphs.
void TReceiveMemo::Forget(qint64 dropped) {
  if (dropped <= 0) {
    return;
  }
  const qint64 rows = rowEnds_[static_cast<std::size_t>(dropped - 1)] - rowBase_;
  // Raising the base saves rewriting the counts that stay. With base 0 and ends 2, 5, 9, dropping
  // one paragraph leaves base 2 and ends 5, 9, which is 7 rows shown.
  rowBase_ = rowEnds_[static_cast<std::size_t>(dropped - 1)];
  rowEnds_.erase(rowEnds_.begin(), rowEnds_.begin() + dropped);
  // Both bounds are paragraph numbers and move down with the text; they stop at 0 when the drop
  // reaches past them.
  refineNext_ = std::max<qint64>(refineNext_ - dropped, 0);
  estimateEnd_ = std::max<qint64>(estimateEnd_ - dropped, 0);
  std::set<qint64> ahead;
  for (const qint64 p : exactAhead_) {
    if (p >= dropped) {
      // The numbers come in ascending order, so the end is the right hint and the new set is built
      // in linear time.
      ahead.insert(ahead.end(), p - dropped);
    }
  }
  exactAhead_.swap(ahead);
  std::erase_if(layouts_, [&](const TLayoutCache& layout) { return layout.paragraph < dropped; });
  for (TLayoutCache& layout : layouts_) {
    layout.paragraph -= dropped;
  }
  // What stays keeps its place on screen and in the selection.
  verticalScrollBar()->setValue(static_cast<int>(std::max<qint64>(verticalScrollBar()->value() - rows, 0)));
  // With 3 paragraphs dropped, a position in paragraph 5 moves to paragraph 2, and one in
  // paragraph 1 moves to the start of the text. A selection that lay wholly in dropped text thus
  // becomes empty.
  for (TPos* pos : {&anchor_, &cursor_}) {
    *pos = pos->paragraph >= dropped ? TPos{pos->paragraph - dropped, pos->column} : TPos{0, 0};
  }
  std::erase_if(marks_, [&](const TMark& mark) { return mark.paragraph < dropped; });
  for (TMark& mark : marks_) {
    mark.paragraph -= dropped;
  }
}

void TReceiveMemo::SetLimit(TReceiveStore::TLimit limit) {
  store_.SetLimit(limit);
}

void TReceiveMemo::SetMarks(std::vector<TMark> marks) {
  marks_ = std::move(marks);
  viewport()->update();
}

void TReceiveMemo::SetHighlight(const QString& needle, Qt::CaseSensitivity cs) {
  highlight_ = TTextFinder(needle, cs);
  viewport()->update();
}

std::vector<TReceiveMemo::TMark> TReceiveMemo::MarksOf(qint64 paragraph) const {
  std::vector<TMark> marks;
  for (const TMark& mark : marks_) {
    if (mark.paragraph == paragraph) {
      marks.push_back(mark);
    }
  }
  // Matches are looked for only in what is painted, so that any number of them costs nothing elsewhere.
  for (const auto& [from, to] : MatchesIn(store_.Paragraph(paragraph), highlight_)) {
    marks.push_back({paragraph, from, to});
  }
  return marks;
}

std::pair<qint64, qint64> TReceiveMemo::RowsInView() const {
  // The order counts: the scroll bar's range comes from the row counts, and which paragraphs must
  // be made exact depends on where the bar stands.
  EnsureLayout();
  SyncScrollBar();
  EnsureViewExact();
  const qint64 first = verticalScrollBar()->value();
  // Fewer rows than fit are reported when the text is short: 10 rows in a view of 30 give 10, an
  // empty area 0.
  return {first, std::clamp<qint64>(DisplayedRows() - first, 0, VisibleRowCount())};
}

std::vector<TReceiveMemo::TMark> TReceiveMemo::MarksInView() const {
  std::vector<TMark> marks;
  const auto [first, rows] = RowsInView();
  if (rows == 0) {
    return marks;
  }
  // Marks are collected by whole paragraphs, so a long paragraph only partly in view also yields
  // marks outside the view.
  const qint64 last = ParagraphAtRow(first + rows - 1);
  for (qint64 paragraph = ParagraphAtRow(first); paragraph <= last; ++paragraph) {
    const std::vector<TMark> some = MarksOf(paragraph);
    marks.insert(marks.end(), some.begin(), some.end());
  }
  return marks;
}

qint64 TReceiveMemo::DisplayedRows() const {
  EnsureLayout();
  // The running count still includes the rows of dropped paragraphs, which rowBase_ takes off.
  return rowEnds_.empty() ? 0 : rowEnds_.back() - rowBase_;
}

QString TReceiveMemo::Text() const {
  return store_.Text();
}

void TReceiveMemo::Clear() {
  open_ = false;
  store_.Clear();
  rowEnds_.clear();
  rowBase_ = 0;
  // Equal bounds mean that no estimates are left to refine.
  refineNext_ = estimateEnd_ = 0;
  exactAhead_.clear();
  layouts_.clear();
  refine_.stop();
  marks_.clear();
  // From zero again, the next drop counts as the first one, which is what brings back
  // TReceiveCap's note.
  droppedSinceClear_ = 0;
  anchor_ = cursor_ = TPos{};
  followEnd_ = true;
  ScheduleRepaint();
}

int TReceiveMemo::AvailableWidth() const {
  return std::max(1, viewport()->width() - 2 * kMargin);
}

int TReceiveMemo::LineHeight() const {
  // Row positions are found by dividing by this, so it must not be 0.
  return std::max(1, QFontMetrics(font()).lineSpacing());
}

int TReceiveMemo::VisibleRowCount() const {
  // Only whole rows count: a height of 310 with lines of 15 gives 20, although paintEvent also
  // draws the part of a row left at the bottom.
  return std::max(1, (viewport()->height() - kMargin) / LineHeight());
}

int TReceiveMemo::Columns() const {
  EnsureLayout();
  return columns_;
}

// The difference between two neighbouring running counts. With base 2 and ends 5, 9, paragraph 0
// has 3 rows and paragraph 1 has 4.
qint64 TReceiveMemo::RowsOf(qint64 paragraph) const {
  const auto index = static_cast<std::size_t>(paragraph);
  return rowEnds_[index] - (index == 0 ? rowBase_ : rowEnds_[index - 1]);
}

// Gives the unit at which each row of the paragraph begins, from a small cache with the latest one
// in front. The reference is to the front entry, whose contents change when another paragraph is
// asked for, so it must be used up before the next call.
const std::vector<std::uint32_t>& TReceiveMemo::StartsOf(qint64 paragraph) const {
  const auto cached = std::find_if(layouts_.begin(), layouts_.end(),
                                   [&](const TLayoutCache& layout) { return layout.paragraph == paragraph; });
  if (cached != layouts_.end()) {
    if (cached != layouts_.begin()) {
      std::iter_swap(cached, layouts_.begin());
    }
    return layouts_.front().starts;
  }
  layouts_.push_front({paragraph, RowStarts(store_.Paragraph(paragraph), columns_)});
  if (layouts_.size() > kCachedLayouts) {
    layouts_.pop_back();
  }
  return layouts_.front().starts;
}

// Gives a row's first unit and the one past its last. For starts 0, 80, 160 and a text of 200
// units, row 1 is 80 to 160 and row 2 is 160 to 200; row 5 gives the same as row 2. There must be
// at least one start, even for an empty paragraph.
std::pair<std::uint32_t, std::uint32_t> TReceiveMemo::RowSpan(qint64 paragraph, qint64 row) const {
  const QStringView text = store_.Paragraph(paragraph);
  const std::vector<std::uint32_t>& starts = StartsOf(paragraph);
  // A row past an estimate's end is the paragraph's last.
  const auto index = std::min(static_cast<std::size_t>(std::max<qint64>(row, 0)), starts.size() - 1);
  const std::uint32_t start = starts[index];
  const auto end = index + 1 < starts.size() ? starts[index + 1] : static_cast<std::uint32_t>(text.size());
  return {start, end};
}

// Cheap when neither font nor width has changed, so methods call it freely before they read
// columns_ or rowEnds_. It is const because reading methods need it too; what it updates is
// derived from the text, the font and the width.
void TReceiveMemo::EnsureLayout() const {
  if (fontChanged_) {
    cellWidth_ = std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')));
    glyphs_ = std::make_unique<TCellGlyphs>(font());
    fontChanged_ = false;
    // No real column count equals this, so the rows are laid out again even if the new font gives
    // as many columns as the old.
    columns_ = -1;
  }
  // A viewport 804 wide has 800 left between the margins, which is 100 columns of 8. There is at
  // least one column, however narrow the area.
  const int columns = std::max(1, AvailableWidth() / cellWidth_);
  if (columns_ == columns) {
    return;
  }
  columns_ = columns;
  Relayout();
}

// Recounts the rows of the whole text for the new width, overwriting rowEnds_ in place. Counting
// starts at rowBase_ because the other methods subtract it again.
void TReceiveMemo::Relayout() const {
  layouts_.clear();
  exactAhead_.clear();
  const qint64 count = store_.ParagraphCount();
  const bool small = store_.Units() <= kExactUnits;
  qint64 rows = rowBase_;
  if (small) {
    for (qint64 i = 0; i < count; ++i) {
      rows += RowCount(store_.Paragraph(i), columns_);
      rowEnds_[static_cast<std::size_t>(i)] = rows;
    }
  } else {
    // Millions of paragraphs: one pass over their lengths, no text read.
    auto end = rowEnds_.begin();
    // Relies on one call for each paragraph, in text order, as the iterator only steps forward
    // through rowEnds_.
    store_.ForEachLength([&](qint64 units) {
      rows += EstimatedRows(units, columns_);
      *end++ = rows;
    });
  }
  // Paragraphs from refineNext_ up to estimateEnd_ hold estimates. Those appended later lie beyond
  // estimateEnd_ and were counted exactly as they came in.
  refineNext_ = small ? count : 0;
  estimateEnd_ = count;
  if (!small) {
    refine_.start();
  }
}

bool TReceiveMemo::LayoutSettled() const {
  EnsureLayout();
  return refineNext_ >= estimateEnd_;
}

// A count is exact if the idle slices have passed the paragraph, if it was appended after the
// estimate, or if it was counted early because it came into view.
bool TReceiveMemo::IsExact(qint64 paragraph) const {
  return paragraph < refineNext_ || paragraph >= estimateEnd_ || exactAhead_.contains(paragraph);
}

void TReceiveMemo::EnsureViewExact() const {
  // Following the end, the rows counted may bring other paragraphs into sight: a few passes settle it.
  for (int pass = 0; pass < 4 && ViewMadeExact(); ++pass) {
  }
}

// Counts the estimated paragraphs from the top of the view downwards until the view is filled.
// True means that a count was made, after which other paragraphs may be in view and the caller
// looks again.
bool TReceiveMemo::ViewMadeExact() const {
  if (refineNext_ >= estimateEnd_ || store_.ParagraphCount() == 0) {
    return false;
  }
  QScrollBar* bar = verticalScrollBar();
  // Noted before the counts change, since a new range for the bar would alter the answer.
  const bool atEnd = bar->value() == bar->maximum();
  const qint64 first = ParagraphAtRow(bar->value());
  const qint64 offset = bar->value() - FirstRowOf(first);
  bool changed = false;
  // Counted from the first row of the top paragraph: with 20 rows visible and the view starting 3
  // rows into the paragraph, 24 rows are needed.
  qint64 needed = VisibleRowCount() + offset + 1;  // and the part of a row at the bottom
  // The rows gained (or lost) so far move every later paragraph; they are added up, then applied in one
  // pass over the rest.
  qint64 shift = 0;
  qint64 p = first;
  for (; p < store_.ParagraphCount() && needed > 0; ++p) {
    const auto index = static_cast<std::size_t>(p);
    const qint64 before = index == 0 ? rowBase_ : rowEnds_[index - 1];
    rowEnds_[index] += shift;
    if (!IsExact(p)) {
      const auto rows = static_cast<qint64>(StartsOf(p).size());
      // If the paragraph before ends at 100, the estimate says 103 and the real count is 5, shift
      // grows by 2 and the end becomes 105.
      shift += rows - (rowEnds_[index] - before);
      rowEnds_[index] = before + rows;
      exactAhead_.insert(p);
      changed = true;
    }
    needed -= rowEnds_[index] - before;
  }
  if (shift != 0) {
    // p is the first paragraph not visited above; the visited ones already include the shift.
    for (auto it = rowEnds_.begin() + p; it != rowEnds_.end(); ++it) {
      *it += shift;
    }
  }
  if (changed) {
    // The same text stays at the top, or the end stays in sight.
    auto* self = const_cast<TReceiveMemo*>(this);
    self->UpdateScrollBar(atEnd);
    // The offset is limited to the paragraph's new last row: 5 rows into a paragraph that now has
    // only 4 becomes 3.
    if (!atEnd) {
      bar->setValue(static_cast<int>(
          std::min<qint64>(FirstRowOf(first) + std::min(offset, RowsOf(first) - 1), INT_MAX)));
    }
  }
  return changed;
}

// Replaces estimates by real counts from refineNext_ on, for a limited amount of text, then
// corrects the later ends in one pass and starts the timer again if any are left. The view keeps
// its text, or stays at the end.
void TReceiveMemo::RefineSlice() {
  // The timer may still be running from an earlier estimate when a later layout has already
  // counted everything.
  if (refineNext_ >= estimateEnd_) {
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  const qint64 first = ParagraphAtRow(bar->value());
  const qint64 offset = bar->value() - FirstRowOf(first);
  qint64 read = 0;
  qint64 shift = 0;  // rows gained (or lost) so far by the paragraphs counted in this slice
  for (; refineNext_ < estimateEnd_ && read < kRefineUnits; ++refineNext_) {
    const auto index = static_cast<std::size_t>(refineNext_);
    const qint64 before = index == 0 ? rowBase_ : rowEnds_[index - 1];
    // Already counted for the view, so only the shift is added. Taking it out keeps the set to
    // paragraphs still ahead.
    if (exactAhead_.erase(refineNext_) > 0) {
      rowEnds_[index] += shift;
      continue;
    }
    const QStringView text = store_.Paragraph(refineNext_);
    // The extra one lets empty paragraphs use up the slice too.
    read += text.size() + 1;
    const qint64 rows = RowCount(text, columns_);
    // The stored end lacks the shift made so far. With shift 2, the paragraph before ending at
    // 102, a stored end of 103 and 4 rows counted, the estimate was 3 rows; shift becomes 3 and
    // the end 106.
    shift += rows - (rowEnds_[index] + shift - before);
    rowEnds_[index] = before + rows;
  }
  if (shift != 0) {
    for (auto it = rowEnds_.begin() + refineNext_; it != rowEnds_.end(); ++it) {
      *it += shift;
    }
    UpdateScrollBar(atEnd);
    if (!atEnd) {
      bar->setValue(static_cast<int>(
          std::min<qint64>(FirstRowOf(first) + std::min(offset, RowsOf(first) - 1), INT_MAX)));
    }
    viewport()->update();
  }
  if (refineNext_ < estimateEnd_) {
    refine_.start();
  }
}

// Gives the left edge of each unit and, as one more entry, the right edge of the row. Both halves
// of a surrogate pair get the same left edge. With 8-pixel cells, a letter, a pair two cells wide
// and a letter give 2, 10, 10, 26, 34.
std::vector<int> TReceiveMemo::UnitEdges(QStringView text, std::uint32_t start, std::uint32_t end) const {
  std::vector<int> edges(end - start + 1);
  int x = kMargin;
  // A tab's width depends on the column it starts in, so cells are counted along with pixels, from
  // 0 in each row.
  int column = 0;
  for (std::uint32_t i = start; i < end; ++i) {
    edges[i - start] = x;
    int cells = 0;
    if (text[i] == u'\t') {
      cells = TabCells(column);
    } else if (IsPair(text, i)) {
      cells = CellWidth(QChar::surrogateToUcs4(text[i], text[i + 1]));
      edges[++i - start] = x;
    } else {
      cells = CellWidth(text[i].unicode());
    }
    x += cells * cellWidth_;
    column += cells;
  }
  edges[end - start] = x;
  return edges;
}

// Draws the row in the painter's pen colour and ignores style runs, so that selected text has one
// colour.
void TReceiveMemo::DrawRow(QPainter& painter, QStringView text, std::uint32_t start, std::uint32_t end,
                           int y) const {
  glyphs_->DrawRow(painter, text, start, end, UnitEdges(text, start, end), y + QFontMetrics(font()).ascent());
}

// Draws one row piece by piece, each piece in the style of the run it belongs to. Text without a
// colour of its own takes the painter's pen, so the caller must set that first.
void TReceiveMemo::DrawStyledRow(QPainter& painter, qint64 paragraph, std::uint32_t start, std::uint32_t end,
                                 const std::vector<int>& edges, int y) const {
  const QStringView text = store_.Paragraph(paragraph);
  const int baseline = y + QFontMetrics(font()).ascent();
  const std::span<const TStyleRun> runs = store_.Runs(paragraph);
  if (runs.empty()) {
    glyphs_->DrawRow(painter, text, start, end, edges, baseline);
    return;
  }
  const QColor plainText = painter.pen().color();
  const QColor plainBase = palette().color(QPalette::Base);
  const auto colourOf = [](const TTermColour& colour, const QColor& fallback) {
    switch (colour.kind) {
      case TTermColour::TKind::Indexed:
        return QColor(QRgb(XtermRgb(static_cast<int>(colour.value))));
      case TTermColour::TKind::Rgb:
        return QColor(QRgb(colour.value));
      case TTermColour::TKind::Default:
        break;
    }
    return fallback;
  };
  // Finds the first run that begins after the row's start; the run before it is the one in force
  // there. For runs at 0, 10 and 30 and a row starting at 20, that is the run at 10. Text before
  // the first run has the default style.
  auto next = std::upper_bound(runs.begin(), runs.end(), start,
                               [](std::uint32_t unit, const TStyleRun& run) { return unit < run.from; });
  TTextStyle style = next == runs.begin() ? TTextStyle{} : std::prev(next)->style;
  for (std::uint32_t from = start; from < end;) {
    const std::uint32_t to = next == runs.end() ? end : std::min(next->from, end);
    // Two runs may begin at the same unit. The empty piece between them draws nothing, but its
    // style is still passed over below.
    if (to > from) {
      const int left = edges[from - start];
      const int right = edges[to - start];
      QColor foreground = colourOf(style.foreground, plainText);
      // Left empty for the default background, so that a mark painted under the row shows through.
      std::optional<QColor> background;
      if (style.background.kind != TTermColour::TKind::Default) {
        background = colourOf(style.background, plainBase);
      }
      // Without a background of its own, inverse text is written in the area's base colour on what
      // was the text colour.
      if (style.flags & TTextStyle::Inverse) {
        const QColor was = foreground;
        foreground = background.value_or(plainBase);
        background = was;
      }
      if (background) {
        painter.fillRect(QRect(left, y, right - left, LineHeight()), *background);
      }
      painter.save();
      painter.setPen(foreground);
      // TCellGlyphs counts edges from the first unit it is given, so the piece needs its own part
      // of the list, including its right edge.
      const std::vector<int> own(edges.begin() + (from - start), edges.begin() + (to - start) + 1);
      glyphs_->DrawRow(painter, text, from, to, own, baseline);
      if (style.flags & TTextStyle::Bold) {
        // No bold face is kept beside the area's own: the same glyphs once more, a pixel to the right.
        painter.translate(1, 0);
        glyphs_->DrawRow(painter, text, from, to, own, baseline);
        painter.translate(-1, 0);
      }
      if (style.flags & TTextStyle::Underline) {
        painter.drawLine(left, baseline + 2, right - 1, baseline + 2);
      }
      painter.restore();
    }
    from = to;
    if (next != runs.end()) {
      style = next->style;
      ++next;
    }
  }
}

void TReceiveMemo::UpdateScrollBar(bool toEnd) {
  const qint64 total = DisplayedRows();
  const int visible = VisibleRowCount();
  // The highest value is the top row of the last page: 100 rows with 20 visible give 80. It is 0
  // when everything fits, and is capped because the bar takes an int.
  const int maximum = static_cast<int>(std::clamp<qint64>(total - visible, 0, INT_MAX));
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(visible);
  bar->setRange(0, maximum);
  if (toEnd) {
    bar->setValue(maximum);
  }
}

void TReceiveMemo::SyncScrollBar() const {
  if (followEnd_) {
    // Cleared before the bar moves, so that anything the bar's signals call does not start the
    // same move again.
    followEnd_ = false;
    const_cast<TReceiveMemo*>(this)->UpdateScrollBar(true);
  }
}

void TReceiveMemo::ScheduleRepaint() {
  // A running timer is left alone. Starting it again for each line would put off the repaint for
  // as long as lines keep coming.
  if (!repaint_.isActive()) {
    repaint_.start();
  }
}

bool TReceiveMemo::AtEnd() const {
  SyncScrollBar();
  return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}

// The paragraph is the first whose end lies beyond the row. With base 2 and ends 5, 9, row 3 is
// looked up as 5 and gives paragraph 1. A row past the end gives the last paragraph, and an empty
// area gives -1, so callers check for that first.
qint64 TReceiveMemo::ParagraphAtRow(qint64 row) const {
  const auto it = std::upper_bound(rowEnds_.begin(), rowEnds_.end(), row + rowBase_);
  return std::min<qint64>(it - rowEnds_.begin(), store_.ParagraphCount() - 1);
}

qint64 TReceiveMemo::FirstRowOf(qint64 paragraph) const {
  return paragraph <= 0 ? 0 : rowEnds_[static_cast<std::size_t>(paragraph - 1)] - rowBase_;
}

// Gives the row as text the way it looks on screen, with tabs widened to spaces and control
// characters replaced by their pictures.
QString TReceiveMemo::RowAsPainted(QStringView text, std::uint32_t start, std::uint32_t end) const {
  QString out;
  out.reserve(end - start);
  int column = 0;
  for (std::uint32_t i = start; i < end; ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\t') {
      const int cells = TabCells(column);
      out += QString(cells, u' ');
      column += cells;
    } else {
      out += QChar(DisplayChar(c));
      column += QChar::isSurrogate(c) ? 1 : CellWidth(c);
    }
  }
  return out;
}

QStringList TReceiveMemo::VisibleRows() const {
  EnsureLayout();
  SyncScrollBar();
  EnsureViewExact();
  QStringList rows;
  if (store_.ParagraphCount() == 0) {
    return rows;
  }
  const int wanted = VisibleRowCount();
  qint64 paragraph = ParagraphAtRow(verticalScrollBar()->value());
  qint64 row = verticalScrollBar()->value() - FirstRowOf(paragraph);
  while (paragraph < store_.ParagraphCount() && rows.size() < wanted) {
    const QStringView text = store_.Paragraph(paragraph);
    for (; row < RowsOf(paragraph) && rows.size() < wanted; ++row) {
      const auto [start, end] = RowSpan(paragraph, row);
      rows.append(RowAsPainted(text, start, end));
    }
    ++paragraph;
    // Only the first paragraph can begin partway through, where the view cuts it; the following
    // ones start at their first row.
    row = 0;
  }
  return rows;
}

// Paints from the top row in view downwards. Each row gets its marks first, then its styled text,
// and then the selection over both, with the selected text drawn once more on top.
void TReceiveMemo::paintEvent(QPaintEvent*) {
  EnsureLayout();
  SyncScrollBar();
  EnsureViewExact();
  QPainter painter(viewport());
  if (store_.ParagraphCount() == 0) {
    return;
  }
  painter.setFont(font());
  const int lineHeight = LineHeight();
  const int height = viewport()->height();
  // Dragging upwards puts cursor_ before anchor_, so the two are put in order first.
  const TPos selectionStart = std::min(anchor_, cursor_);
  const TPos selectionEnd = std::max(anchor_, cursor_);
  const bool hasSelection = selectionStart != selectionEnd;
  const QPalette& colours = palette();

  qint64 paragraph = ParagraphAtRow(verticalScrollBar()->value());
  qint64 row = verticalScrollBar()->value() - FirstRowOf(paragraph);
  int y = kMargin;
  while (paragraph < store_.ParagraphCount() && y < height) {
    const QStringView text = store_.Paragraph(paragraph);
    const qint64 rows = RowsOf(paragraph);
    // Fetched once for the paragraph and not for each row, because it searches the whole paragraph
    // for the highlighted text.
    const std::vector<TMark> marks = MarksOf(paragraph);
    for (; row < rows && y < height; ++row, y += lineHeight) {
      const auto [start, end] = RowSpan(paragraph, row);
      const std::vector<int> edges = UnitEdges(text, start, end);
      // Fills the part of the given units that lies in this row, so marks running over several
      // rows can be passed whole. With extra, even an empty range is painted.
      const auto fill = [&](std::uint32_t from, std::uint32_t to, const QColor& colour, int extra) {
        from = std::clamp(from, start, end);
        to = std::clamp(to, start, end);
        if (to > from || extra > 0) {
          painter.fillRect(
              QRect(edges[from - start], y, edges[to - start] - edges[from - start] + extra, lineHeight),
              colour);
        }
      };
      for (const TMark& mark : marks) {
        fill(mark.from, mark.to, kMarkColour, 0);
      }
      // Must be set before DrawStyledRow, which reads the pen as the colour of unstyled text.
      painter.setPen(store_.Sent(paragraph) ? kSentColour : colours.color(QPalette::Text));
      DrawStyledRow(painter, paragraph, start, end, edges, y);
      if (!hasSelection) {
        continue;
      }
      // The part of this row inside the selection, in units of the paragraph.
      const TPos rowStart{paragraph, start};
      const TPos rowEnd{paragraph, end};
      // A selection that starts exactly at the row's end is let through, since it may hold the
      // line break, which is shown after the text.
      if (selectionEnd <= rowStart || rowEnd < selectionStart) {
        continue;
      }
      const auto from =
          static_cast<std::uint32_t>(selectionStart <= rowStart ? start : selectionStart.column);
      const auto to = static_cast<std::uint32_t>(rowEnd <= selectionEnd ? end : selectionEnd.column);
      // A selected line break shows as a little space after the row.
      fill(from, to, colours.color(QPalette::Highlight), rowEnd < selectionEnd && end == text.size() ? 4 : 0);
      painter.save();
      // The whole row is drawn again but clipped to the selected part, so every glyph stays
      // exactly where it was.
      painter.setClipRect(QRect(edges[from - start], y, edges[to - start] - edges[from - start], lineHeight));
      painter.setPen(colours.color(QPalette::HighlightedText));
      DrawRow(painter, text, start, end, y);
      painter.restore();
    }
    ++paragraph;
    row = 0;
  }
}

void TReceiveMemo::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Asked before the new layout, while the bar still has the old range. A pending move to the end
  // counts as being there.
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

// Repaints the whole viewport instead of shifting its pixels, as paintEvent works out the rows
// from the bar's value.
void TReceiveMemo::scrollContentsBy(int, int) {
  viewport()->update();
}

// Turns a point in the viewport into a text position. During a drag the point may lie outside:
// above the first row gives the start of the text, below the last row its end.
TReceiveMemo::TPos TReceiveMemo::PositionAt(QPoint point) const {
  EnsureLayout();
  SyncScrollBar();
  EnsureViewExact();
  if (store_.ParagraphCount() == 0) {
    return {};
  }
  const qint64 total = DisplayedRows();
  const qint64 row = verticalScrollBar()->value() + (point.y() - kMargin) / LineHeight();
  if (point.y() < kMargin && verticalScrollBar()->value() == 0) {
    return {0, 0};
  }
  if (row >= total) {
    const qint64 last = store_.ParagraphCount() - 1;
    return {last, store_.Paragraph(last).size()};
  }
  const qint64 paragraph = ParagraphAtRow(std::max<qint64>(row, 0));
  const qint64 rowInParagraph = std::max<qint64>(row, 0) - FirstRowOf(paragraph);
  const auto [start, end] = RowSpan(paragraph, rowInParagraph);
  const std::vector<int> edges = UnitEdges(store_.Paragraph(paragraph), start, end);
  for (std::uint32_t i = start; i < end; ++i) {
    // The middle of a character decides: with edges at 10 and 18, x = 13 gives the position before
    // it and 14 goes on to the next.
    if (point.x() < (edges[i - start] + edges[i - start + 1]) / 2) {
      return {paragraph, i};
    }
  }
  return {paragraph, end};
}

void TReceiveMemo::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Both ends start together, so a plain click empties the selection; dragging then moves only
    // cursor_.
    anchor_ = cursor_ = PositionAt(event->position().toPoint());
    viewport()->update();
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void TReceiveMemo::mouseMoveEvent(QMouseEvent* event) {
  // Move events report no single button, so the set of buttons held down is tested.
  if (event->buttons() & Qt::LeftButton) {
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
  QAction* copy = menu.addAction(tr("复制"), this, &TReceiveMemo::Copy);
  copy->setEnabled(anchor_ != cursor_);
  menu.addAction(tr("全选"), this, &TReceiveMemo::SelectAll);
  menu.exec(event->globalPos());
}

// Joins the selected parts of paragraphs with line breaks; breaks made only by wrapping are not
// copied. From unit 3 of paragraph 1 to unit 2 of paragraph 3, it takes the rest of 1, all of 2
// and two units of 3. The positions must lie within the text, which is why dropping or shortening
// lines adjusts them.
QString TReceiveMemo::SelectedText() const {
  const TPos from = std::min(anchor_, cursor_);
  const TPos to = std::max(anchor_, cursor_);
  QString text;
  if (from == to || from.paragraph < 0) {
    return text;
  }
  for (qint64 i = from.paragraph; i <= to.paragraph; ++i) {
    const QStringView paragraph = store_.Paragraph(i);
    const qint64 start = i == from.paragraph ? from.column : 0;
    const qint64 end = i == to.paragraph ? to.column : paragraph.size();
    text.append(paragraph.sliced(start, end - start));
    if (i != to.paragraph) {
      text += u'\n';
    }
  }
  return text;
}

void TReceiveMemo::SelectAll() {
  if (store_.ParagraphCount() == 0) {
    return;
  }
  anchor_ = {0, 0};
  const qint64 last = store_.ParagraphCount() - 1;
  cursor_ = {last, store_.Paragraph(last).size()};
  viewport()->update();
}

void TReceiveMemo::Copy() const {
  const QString text = SelectedText();
  // With nothing selected the clipboard keeps what it has.
  if (!text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}

// Selects the range and scrolls only if its first row is out of view. Both positions must exist in
// the text, as they are used unchecked.
void TReceiveMemo::Select(TTextPos from, TTextPos to) {
  if (store_.ParagraphCount() == 0) {
    return;
  }
  anchor_ = {from.paragraph, from.unit};
  cursor_ = {to.paragraph, to.unit};
  const auto [first, rows] = RowsInView();  // after any pending move to the end
  // The row that holds the start of the selection.
  const std::vector<std::uint32_t>& starts = StartsOf(from.paragraph);
  const auto start = static_cast<std::uint32_t>(from.unit);
  // The last row start not beyond the unit marks the row: for starts 0, 80, 160, unit 80 belongs
  // to row 1 and unit 79 to row 0.
  const qint64 row = FirstRowOf(from.paragraph) +
                     (std::upper_bound(starts.begin(), starts.end(), start) - starts.begin()) - 1;
  if (row < first || row >= first + std::max<qint64>(rows, 1)) {
    // A third of the way down, with what came before it in sight.
    verticalScrollBar()->setValue(
        static_cast<int>(std::clamp<qint64>(row - VisibleRowCount() / 3, 0, INT_MAX)));
  }
  viewport()->update();
}

TTextPos TReceiveMemo::SelectionStart() const {
  const TPos start = std::min(anchor_, cursor_);
  return {start.paragraph, start.column};
}

TTextPos TReceiveMemo::SelectionEnd() const {
  const TPos end = std::max(anchor_, cursor_);
  return {end.paragraph, end.column};
}

TTextPos TReceiveMemo::ViewStart() const {
  const auto [first, rows] = RowsInView();
  if (rows == 0) {
    return {};
  }
  const qint64 paragraph = ParagraphAtRow(first);
  return {paragraph, RowSpan(paragraph, first - FirstRowOf(paragraph)).first};
}

// Gives the position just past the last unit of the last whole row in view; a row cut off at the
// bottom is not included.
TTextPos TReceiveMemo::ViewEnd() const {
  const auto [first, rows] = RowsInView();
  if (rows == 0) {
    return {};
  }
  const qint64 paragraph = ParagraphAtRow(first + rows - 1);
  return {paragraph, RowSpan(paragraph, first + rows - 1 - FirstRowOf(paragraph)).second};
}
