#pragma once
// The terminal view: the screen of a VT terminal with its scrollback, in the receive area's place when
// 设置 → 视图 → 终端 is chosen. Received text is fed in; keys typed while it has focus, pastes and the
// terminal's own answers come out as bytes for the port (Send). Painting waits for a frame timer, so a
// flood of text costs one repaint a frame, whatever libvterm reports on the way. Received text waits in
// order and goes to the screen a few milliseconds' worth each turn of the event loop, so a flood never
// holds the window up for long; whatever reads the screen or answers the board (keys, pastes, copy, find,
// Screen()) first takes in everything that has arrived.

#include <QAbstractScrollArea>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "TerminalKeys.h"
#include "TerminalScreen.h"

class QLineEdit;
class TCellGlyphs;

class TTerminalView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TTerminalView(QWidget* parent = nullptr);
  ~TTerminalView() override;

  // Received text, decoded with the chosen encoding.
  void Feed(QStringView text);
  // The screen with everything received so far.
  TTerminalScreen& Screen();
  // Received text not yet on the screen, in bytes (UTF-8).
  qsizetype Waiting() const { return pending_.size() - pendingAt_; }

  // Text to bytes in the chosen encoding, for typed characters and pastes.
  void SetEncoder(std::function<QByteArray(QStringView)> encode) { encode_ = std::move(encode); }
  void SetKeyOptions(const TKeyOptions& options) { keyOptions_ = options; }

  // The mouse selection as text (lines joined by line feeds); empty when nothing is selected.
  QString SelectedText() const;
  // Selects `count` cells from (line, column) of the scrollback and screen; for tests and find.
  void Select(std::size_t line, int column, int count);
  void Copy();
  void Paste();
  void Paste(const QString& text);
  void Clear();
  // Finds text (case-insensitive) before the selection (or the end), or after it; selects it and scrolls
  // it into view. False when it is not there.
  bool Find(const QString& text, bool backwards = true);
  void OpenFind();
  // The first line shown at the top.
  std::size_t TopLine() const;
  // Scrolled to the bottom, following what arrives.
  bool AtBottom() const;

 signals:
  void Send(const QByteArray& bytes);
  void Bell();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct TPoint {
    std::uint64_t line = 0;  // counted from the first line ever kept (Dropped() + index)
    int column = 0;
    bool operator<(const TPoint& other) const {
      return line != other.line ? line < other.line : column < other.column;
    }
    bool operator==(const TPoint& other) const = default;
  };
  void Frame();
  void FeedSlice();
  // Takes in what waits, all but `keep` bytes of it, or (sliced) what a slice of time allows.
  void Drain(qsizetype keep = 0, bool sliced = false);
  void Measure();
  void FitScreen();
  void SendText(QStringView text);
  TPoint PointAt(const QPoint& position) const;
  bool Selected(std::uint64_t line, int column) const;
  void DrawLine(QPainter& painter, const std::vector<TTermCell>& cells, std::uint64_t line, int y,
                int cursorColumn) const;

  TTerminalScreen screen_;
  QByteArray pending_;  // received text as UTF-8, from pendingAt_ on
  qsizetype pendingAt_ = 0;
  QTimer feed_;
  QTimer frame_;
  // Blinking text (SGR 5) is hidden every other tick; the timer runs only while some is on show.
  QTimer blink_;
  bool blinkHidden_ = false;
  mutable bool drewBlink_ = false;
  std::function<QByteArray(QStringView)> encode_;
  TKeyOptions keyOptions_;
  int cellWidth_ = 7;
  int lineHeight_ = 14;
  int ascent_ = 11;
  std::unique_ptr<TCellGlyphs> glyphs_;
  std::unique_ptr<TCellGlyphs> boldGlyphs_;
  bool follow_ = true;
  std::optional<TPoint> anchor_;
  std::optional<TPoint> head_;
  bool selecting_ = false;
  QLineEdit* findBox_ = nullptr;
};
