#pragma once
// The receive area: a read-only view of appended lines that wraps them at its width. Appending a line
// and counting the rows shown cost the same however much the area holds: the text sits in large shared
// buffers, rows are counted per line when it arrives (the run of one-cell characters that ends a line,
// which is nearly all of it, by arithmetic) and only the rows in sight are laid out and painted.

#include <QAbstractScrollArea>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class TReceiveMemo : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TReceiveMemo(QWidget* parent = nullptr);
  ~TReceiveMemo() override;

  // Appends the line and a line break at the end of the text; the caret ends up after it, in view.
  // CR LF, LF and a lone CR inside the line break it into rows of their own.
  void AppendLine(const QString& line);
  // Rows as laid out at the current width, wrapped rows included; the empty row after a final line
  // break does not count.
  qint64 DisplayedRows() const;
  // The whole text as appended: every line followed by "\r\n", line breaks inside payloads kept.
  QString Text() const;
  void Clear();

  // Lines appended since the last clear.
  qint64 LineCount() const { return lineCount_; }
  // The rows in sight, as painted (control characters shown as their pictures); for tests and tools.
  QStringList VisibleRows() const;
  // True when the last row is in view.
  bool AtEnd() const;

  // Selection: by mouse drag, select-all and copy (Ctrl+C, Ctrl+A) over the text as painted.
  QString SelectedText() const;
  void SelectAll();
  void Copy() const;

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
  // One row-break-free piece of an appended line; the text lives in a chunk.
  enum class TBreak : std::uint8_t { EndOfLine, CrLf, Lf, Cr };
  struct TParagraph {
    std::uint32_t chunk;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t rows;
    // From here to the end every character is one cell wide, so the rows it takes follow from its length
    // alone; only the characters before it (a line's stamp, say) are measured one by one.
    std::uint32_t cellsFrom;
    TBreak breakAfter;
  };
  // How the measured head of a paragraph lies in rows at the current width.
  struct THead {
    std::vector<std::uint32_t> starts;  // first character of each row the head touches
    std::uint32_t fit = 0;              // tail characters that still fit in the head's last row
  };
  struct TChunk {
    std::unique_ptr<char16_t[]> data;
    std::size_t capacity;
    std::size_t used;
  };
  // A position in the text as painted: paragraph and character.
  struct TPos {
    qint64 paragraph = -1;
    qint64 column = 0;
    auto operator<=>(const TPos&) const = default;
  };

  void AddParagraph(const QChar* text, qsizetype length, TBreak breakAfter);
  const char16_t* ParagraphText(const TParagraph& p) const;
  int CharWidth(char16_t c) const;
  std::uint32_t CellsFrom(const char16_t* text, std::uint32_t length) const;
  std::uint32_t Columns() const;
  void MeasureHead(const TParagraph& p, THead& head) const;
  std::uint32_t RowsOf(const TParagraph& p) const;
  // The head of a paragraph at the current width (kept for the last one asked for).
  const THead& HeadOf(qint64 paragraph) const;
  // First and one-past-last character of a row of a paragraph.
  std::pair<std::uint32_t, std::uint32_t> RowSpan(qint64 paragraph, qint64 row) const;
  int AvailableWidth() const;
  int LineHeight() const;
  int VisibleRowCount() const;
  void EnsureLayout() const;
  void UpdateScrollBar(bool toEnd);
  // Brings the scroll bar to the last line if lines arrived since it was last set.
  void SyncScrollBar() const;
  void ScheduleRepaint();
  qint64 ParagraphAtRow(qint64 row) const;
  qint64 FirstRowOf(qint64 paragraph) const;
  TPos PositionAt(QPoint point) const;
  static QString DisplayText(const char16_t* text, std::size_t length);

  std::vector<TChunk> chunks_;
  std::deque<TParagraph> paragraphs_;
  // rowEnds_[i]: rows of paragraphs 0..i together.
  mutable std::deque<qint64> rowEnds_;
  qint64 lineCount_ = 0;

  // Layout state, recomputed lazily after a change of width or font.
  mutable int layoutWidth_ = -1;
  mutable bool fontChanged_ = true;
  mutable int cellWidth_ = 1;
  mutable bool asciiOneCell_ = false;
  mutable bool followEnd_ = false;
  mutable std::vector<std::uint16_t> widths_;  // per UTF-16 unit; 0xFFFF unknown
  mutable qint64 cachedParagraph_ = -1;
  mutable THead cachedHead_;
  mutable THead scratchHead_;

  TPos anchor_;
  TPos cursor_;
  QTimer repaint_;
};
