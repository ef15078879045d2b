#pragma once
// The receive area: a read-only view of appended lines that wraps them at its width the way a plain
// multi-line edit does (RowLayout), over the text kept in a TReceiveStore. Appending a line and counting
// the rows shown cost the same however much the area holds: rows are counted per paragraph when it
// arrives, and only the rows in sight are laid out and painted, character by character on a grid of
// cells (TCellGlyphs), so that a character the font lacks never moves the others.

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "ReceiveStore.h"
#include "TextSearch.h"

class TCellGlyphs;

class TReceiveMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TReceiveMemo(QWidget* parent = nullptr);
  ~TReceiveMemo() override;

  // Appends the line and a line break at the end of the text; the caret ends up after it, in view.
  // CR LF, LF and a lone CR inside the line break it into rows of their own. A sent line (an echo) is
  // drawn in SentColour, so that what went out stands apart from what arrived.
  void AppendLine(const QString& line, bool sent = false);
  static QColor SentColour();
  // A line with styles (drawn in their colours) and, when it shows other than what arrived, the line as
  // received, which Text() gives in its place.
  void AppendLine(const QString& line, std::span<const TStyleRun> runs, const QString& received,
                  bool sent = false);
  // A line left open (stamps by line): later pieces of it go on with it while it is the last line.
  void AppendOpenLine(const QString& line, std::span<const TStyleRun> runs, const QString& received);
  // True while the last line is one left open and nothing came after it (and it is not too long to grow).
  bool LastLineOpen() const;
  // Goes on with the open line: takes back up to erase characters (never its first keep units), adds
  // more; ends it when ends is set.
  void ExtendOpenLine(const QString& more, std::span<const TStyleRun> runs, const QString& received,
                      int erase, qsizetype keep, bool ends);
  // Rows as laid out at the current width, wrapped rows included; the empty row after a final line
  // break does not count.
  qint64 DisplayedRows() const;
  // The whole text as appended: every line followed by "\r\n", line breaks inside payloads kept.
  QString Text() const;
  void Clear();
  // The most the area keeps; beyond it the oldest paragraphs go (unlimited unless set).
  void SetLimit(TReceiveStore::TLimit limit);
  // The text kept, to search it.
  const TReceiveStore& Store() const { return store_; }
  // Paragraphs dropped to stay within the limit since the last clear.
  qint64 DroppedSinceClear() const { return droppedSinceClear_; }

  // Lines appended since the last clear.
  qint64 LineCount() const { return store_.LineCount(); }
  // The rows in sight, as painted (control characters shown as their pictures, tabs as spaces); for
  // tests and tools.
  QStringList VisibleRows() const;
  // True when the last row is in view.
  bool AtEnd() const;
  // Cells of one row at the current width.
  int Columns() const;
  // False while rows of a large text laid out afresh (a new width or font) are still being counted in
  // idle time; DisplayedRows is an estimate meanwhile, exact for the rows in sight.
  bool LayoutSettled() const;

  // Stretches of text painted on a marked background (found text, say); from and to are UTF-16 units of
  // one paragraph (the text between line breaks, counted from the oldest kept).
  struct TMark {
    qint64 paragraph;
    std::uint32_t from;
    std::uint32_t to;
  };
  void SetMarks(std::vector<TMark> marks);
  // Every match of needle is marked as well, found in the rows painted (an empty needle marks none).
  void SetHighlight(const QString& needle, Qt::CaseSensitivity cs);
  // The marks in the rows in sight, as painted; for tests and tools.
  std::vector<TMark> MarksInView() const;

  // Selection: by mouse drag, select-all and copy (Ctrl+C, Ctrl+A) over the text as painted.
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;
  // Selects [from, to) and scrolls it into view (a found match, say).
  void Select(TTextPos from, TTextPos to);
  bool HasSelection() const { return anchor_ != cursor_; }
  TTextPos SelectionStart() const;
  TTextPos SelectionEnd() const;
  // The start of the first row in sight and the end of the last.
  TTextPos ViewStart() const;
  TTextPos ViewEnd() const;

 signals:
  // The oldest paragraphs went to keep the area within its limit (count of them).
  void OldestDropped(qint64 paragraphs);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // A position in the text as painted: paragraph and UTF-16 unit.
  struct TPos {
    qint64 paragraph = -1;
    qint64 column = 0;
    auto operator<=>(const TPos&) const = default;
  };

  void Forget(qint64 dropped);
  qint64 RowsOf(qint64 paragraph) const;
  // First and one-past-last unit of a row of a paragraph.
  std::pair<std::uint32_t, std::uint32_t> RowSpan(qint64 paragraph, qint64 row) const;
  // The left edge of each unit of a row, and the row's right edge last.
  std::vector<int> UnitEdges(QStringView text, std::uint32_t start, std::uint32_t end) const;
  void DrawRow(QPainter& painter, QStringView text, std::uint32_t start, std::uint32_t end, int y) const;
  // The row in its styles' colours, with plain stretches in the pen's.
  void DrawStyledRow(QPainter& painter, qint64 paragraph, std::uint32_t start, std::uint32_t end,
                     const std::vector<int>& edges, int y) const;
  int AvailableWidth() const;
  int LineHeight() const;
  int VisibleRowCount() const;
  void EnsureLayout() const;
  // After a change of width or font: every paragraph's rows counted at once for a small text; for a
  // large one estimated from its length, then counted a slice at a time in idle time (RefineSlice), the
  // paragraphs in sight first (EnsureViewExact).
  void Relayout() const;
  bool IsExact(qint64 paragraph) const;
  void EnsureViewExact() const;
  // One pass of it: true when it counted a paragraph.
  bool ViewMadeExact() const;
  void RefineSlice();
  // The row starts of a paragraph at the current width, kept for the few paragraphs drawn last: a long
  // paragraph in sight is laid out once, not at every paint.
  const std::vector<std::uint32_t>& StartsOf(qint64 paragraph) const;
  void UpdateScrollBar(bool toEnd);
  // Brings the scroll bar to the last line if lines arrived since it was last set.
  void SyncScrollBar() const;
  void ScheduleRepaint();
  qint64 ParagraphAtRow(qint64 row) const;
  qint64 FirstRowOf(qint64 paragraph) const;
  TPos PositionAt(QPoint point) const;
  QString RowAsPainted(QStringView text, std::uint32_t start, std::uint32_t end) const;
  // The marks of one paragraph: those set and the matches of the highlight.
  std::vector<TMark> MarksOf(qint64 paragraph) const;
  // The first row in sight and how many rows are.
  std::pair<qint64, qint64> RowsInView() const;

  void AddedRows(qint64 before, qint64 dropped);

  TReceiveStore store_;
  bool open_ = false;
  // rowEnds_[i] - rowBase_: rows of paragraphs 0..i together (rowBase_ counts rows since dropped).
  mutable std::deque<qint64> rowEnds_;
  qint64 rowBase_ = 0;

  // Layout state, recomputed lazily after a change of width or font.
  mutable int columns_ = -1;
  mutable bool fontChanged_ = true;
  mutable int cellWidth_ = 1;
  mutable std::unique_ptr<TCellGlyphs> glyphs_;
  mutable bool followEnd_ = false;
  // Paragraphs whose rows are counted: those before refineNext_, those from estimateEnd_ on (appended
  // since the layout began), and those in exactAhead_ (counted out of turn, being in sight).
  mutable qint64 refineNext_ = 0;
  mutable qint64 estimateEnd_ = 0;
  mutable std::set<qint64> exactAhead_;
  mutable QTimer refine_;
  struct TLayoutCache {
    qint64 paragraph;
    std::vector<std::uint32_t> starts;
  };
  mutable std::deque<TLayoutCache> layouts_;  // newest first

  std::vector<TMark> marks_;
  TTextFinder highlight_;
  qint64 droppedSinceClear_ = 0;
  TPos anchor_;
  TPos cursor_;
  QTimer repaint_;
};
