/*
 * Shows a terminal screen as a scrollable grid of cells and turns keys, pasted text and
 * input-method text into bytes for Send. Received text waits in pending_ as UTF-8 and reaches
 * screen_ in pieces, from the feed_ timer or through Drain() wherever an up-to-date screen is
 * needed. Draining starts the frame_ timer; Frame() then adjusts the scroll bar and asks for a
 * repaint, which draws the visible lines. The selection lies between anchor_ and head_, whose line
 * numbers include the lines already dropped from the scrollback; mouse, Find(), copying and
 * painting share it.
 */
#include "TerminalView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "CellGlyphs.h"

namespace {

// One repaint a frame at most, however many blocks arrive in it.
constexpr int kFrameMs = 16;
// Blinking text is shown, then hidden, for half a second each.
constexpr int kBlinkMs = 500;
// Screen work a turn of the event loop while received text waits; taken in pieces, each a run the screen
// can take whole (its fast road pays off on long runs).
constexpr qint64 kSliceNs = 8'000'000;
constexpr qsizetype kPiece = 64 * 1024;
// Received text allowed to wait: beyond it the screen takes the excess at once. It bounds memory and how
// long a key or a copy waits for the screen to catch up.
constexpr qsizetype kMostWaiting = 1024 * 1024;

// False for empty text, and one control character is enough to refuse the whole of it.
bool Printable(QStringView text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
}

// A line's text, and for each of its units the column it starts in (one more entry: the line's end).
void LineWithColumns(const std::vector<TTermCell>& cells, QString& text, std::vector<int>& columns) {
  text.clear();
  columns.clear();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const TTermCell& cell = cells[i];
    // A wide character is listed once, at its left half. With 'a' in column 0, a wide character in
    // 1 and 2 and 'b' in 3, `columns` becomes 0, 1, 3, 4. A character of two UTF-16 units gets the
    // same column twice, so that indexes into the text and into `columns` agree.
    if (cell.ch == TTermCell::kRightHalf) {
      continue;
    }
    const char32_t c = cell.ch == 0 ? U' ' : cell.ch;
    const QString unit = QString::fromUcs4(&c, 1);
    text += unit;
    columns.insert(columns.end(), static_cast<std::size_t>(unit.size()), static_cast<int>(i));
  }
  columns.push_back(static_cast<int>(cells.size()));
}

}  // namespace

TTerminalView::TTerminalView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setCursor(Qt::IBeamCursor);
  QPalette colours = viewport()->palette();
  colours.setColor(QPalette::Base, QColor::fromRgb(TTerminalScreen::kDefaultBackground));
  viewport()->setPalette(colours);
  frame_.setSingleShot(true);
  frame_.setInterval(kFrameMs);
  connect(&frame_, &QTimer::timeout, this, [this] { Frame(); });
  blink_.setInterval(kBlinkMs);
  // The timer stops itself once the last paint met no blinking text or the view is hidden;
  // paintEvent() starts it again. Clearing blinkHidden_ on the way out makes the text visible when
  // blinking resumes.
  connect(&blink_, &QTimer::timeout, this, [this] {
    if (!drewBlink_ || !isVisible()) {
      blink_.stop();
      blinkHidden_ = false;
      return;
    }
    blinkHidden_ = !blinkHidden_;
    viewport()->update();
  });
  feed_.setSingleShot(true);
  // With no delay the timer fires on a coming turn of the event loop, so keys and repaints get in
  // between two slices.
  feed_.setInterval(0);
  connect(&feed_, &QTimer::timeout, this, [this] { FeedSlice(); });
  connect(&screen_, &TTerminalScreen::Answer, this, &TTerminalView::Send);
  connect(&screen_, &TTerminalScreen::Bell, this, &TTerminalView::Bell);
  // Scrolling to the very end switches following on, any other position switches it off. This also
  // runs for changes made by code, which Frame() has to allow for.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    follow_ = value >= verticalScrollBar()->maximum();
    viewport()->update();
  });
  findBox_ = new QLineEdit(this);
  findBox_->setObjectName(QStringLiteral("TerminalFind"));
  findBox_->setPlaceholderText(
      QCoreApplication::translate("TTerminalView", "查找（回车向上，Shift+回车向下，Esc 关闭）"));
  findBox_->hide();
  findBox_->installEventFilter(this);
  Measure();
}

TTerminalView::~TTerminalView() = default;

// Normally this only queues the text and leaves the work to FeedSlice(). When more than
// kMostWaiting bytes wait, the excess is processed before returning, which holds back a sender
// that is faster than the screen.
void TTerminalView::Feed(QStringView text) {
  pending_ += text.toUtf8();
  if (Waiting() > kMostWaiting) {
    Drain(kMostWaiting);
  }
  if (!feed_.isActive()) {
    feed_.start();
  }
}

// The caller gets the screen as it is after everything received so far, at the cost of processing
// all that waits first.
TTerminalScreen& TTerminalView::Screen() {
  Drain();
  return screen_;
}

// Pieces end after a line feed where they can, between characters at least.
void TTerminalView::Drain(qsizetype keep, bool sliced) {
  QElapsedTimer clock;
  clock.start();
  // Whole pieces even past `keep`: a piece cut to the excess would be too short for the screen's fast road.
  while (Waiting() > keep) {
    const qsizetype end = PieceEnd(pending_, pendingAt_, kPiece);
    screen_.FeedUtf8(QByteArrayView(pending_).sliced(pendingAt_, end - pendingAt_));
    pendingAt_ = end;
    // The clock is read after a piece, so even a slow slice takes at least one and the queue gets
    // shorter.
    if (sliced && clock.nsecsElapsed() >= kSliceNs) {
      break;
    }
  }
  // Bytes already taken stay at the front of the buffer, with pendingAt_ marking where the rest
  // begins. They are removed when all is taken or when more than kMostWaiting of them have
  // gathered, because removing them after each piece would move the remaining text every time.
  if (pendingAt_ == pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
  } else if (pendingAt_ > kMostWaiting) {
    pending_.remove(0, pendingAt_);
    pendingAt_ = 0;
  }
  // A running timer is left alone: restarting it with each piece would put the repaint off for as
  // long as text keeps coming.
  if (!frame_.isActive()) {
    frame_.start();
  }
}

void TTerminalView::FeedSlice() {
  Drain(0, true);
  // feed_ fires once per start, so what the slice left over needs a new start.
  if (Waiting() > 0) {
    feed_.start();
  }
}

void TTerminalView::Frame() {
  if (!screen_.TakeChanged()) {
    return;
  }
  QScrollBar* bar = verticalScrollBar();
  // Changing the range can move the bar's value, and the valueChanged handler then rewrites
  // follow_. If the user reads at 90 of 100 and the range shrinks to 50, the value lands on the
  // new maximum and following would switch itself on; hence the saved copy, put back below.
  const bool follow = follow_;
  bar->setRange(0, static_cast<int>(screen_.ScrollbackSize()));
  bar->setPageStep(screen_.Rows());
  if (follow) {
    bar->setValue(bar->maximum());
  }
  follow_ = follow;
  viewport()->update();
}

// The bar's value is the index of the top visible line: with 500 lines of scrollback the value 500
// puts the screen's first row at the top. The range is brought up to date only in Frame(), so
// between frames the value may exceed a scrollback that has shrunk, and is clamped.
std::size_t TTerminalView::TopLine() const {
  return static_cast<std::size_t>(
      std::clamp<int>(verticalScrollBar()->value(), 0, static_cast<int>(screen_.ScrollbackSize())));
}

bool TTerminalView::AtBottom() const {
  return follow_;
}

// The width of '0' becomes the width of every column. Both sizes are kept at 1 or more because
// they are divisors elsewhere. The grid has to be fitted last, as it depends on the new cell size.
void TTerminalView::Measure() {
  const QFontMetrics metrics(font());
  cellWidth_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  lineHeight_ = std::max(1, metrics.height());
  ascent_ = metrics.ascent();
  glyphs_ = std::make_unique<TCellGlyphs>(font());
  QFont bold = font();
  bold.setBold(true);
  boldGlyphs_ = std::make_unique<TCellGlyphs>(bold);
  FitScreen();
}

// Only whole cells count: 800 by 600 pixels with cells of 9 by 18 give 88 columns and 33 rows.
// Frame() is called directly, so the scroll bar matches the new size without waiting for the
// timer.
void TTerminalView::FitScreen() {
  const int rows = std::max(1, viewport()->height() / lineHeight_);
  const int columns = std::max(1, viewport()->width() / cellWidth_);
  screen_.Resize(rows, columns);
  Frame();
}

void TTerminalView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FitScreen();
  // The box sits at the top right with a gap of 4 pixels: in a viewport 800 wide it spans 540 to
  // 796. Below 260 it starts at the left edge and shrinks with the viewport.
  findBox_->setGeometry(std::max(0, viewport()->width() - 260), 2, std::min(256, viewport()->width()),
                        findBox_->sizeHint().height());
}

void TTerminalView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Measure();
  }
}

// The cursor is a filled cell with focus and an outline without, so both focus events need a
// repaint.
void TTerminalView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TTerminalView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

bool TTerminalView::event(QEvent* event) {
  // While the view has focus every key is the board's: Ctrl+C, Ctrl+F, Alt+x and F3 go down the line
  // rather than to the window's shortcuts.
  if (event->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key as an ordinary press, which then reaches
    // keyPressEvent().
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

// The find box: Enter looks further up, Shift+Enter further down, Esc goes back to the board.
bool TTerminalView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == findBox_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      findBox_->hide();
      setFocus();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The focus stays in the box and Find() selects what it finds, so pressing Enter again goes
      // on from that match to the next.
      Find(findBox_->text(), !key->modifiers().testFlag(Qt::ShiftModifier));
      return true;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool TTerminalView::focusNextPrevChild(bool) {
  return false;  // Tab is the board's (completion)
}

void TTerminalView::SendText(QStringView text) {
  if (encode_) {
    emit Send(encode_(text));
  } else {
    emit Send(text.toUtf8());
  }
}

void TTerminalView::keyPressEvent(QKeyEvent* event) {
  Drain();  // a key goes out in the modes everything received before it set
  // The comparisons below want an exact set of modifiers, which the keypad flag would spoil for
  // keys pressed there.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  // The view's own shortcuts are tested before any key is translated, so these combinations are
  // not sent down the line.
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
    if (key == Qt::Key_C) {
      Copy();
      return;
    }
    if (key == Qt::Key_V) {
      Paste();
      return;
    }
    if (key == Qt::Key_F) {
      OpenFind();
      return;
    }
  }
  if (modifiers == Qt::ShiftModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
    QScrollBar* bar = verticalScrollBar();
    // A page is one line less than the screen, so that one line stays in sight for orientation: 23
    // lines with 24 rows.
    bar->setValue(bar->value() + (key == Qt::Key_PageUp ? -1 : 1) * std::max(1, screen_.Rows() - 1));
    return;
  }
  TKeyOptions options = keyOptions_;
  options.applicationCursor = screen_.ApplicationCursor();
  if (const std::optional<QByteArray> bytes = TerminalKeyBytes(key, modifiers, options)) {
    // Typing returns the view to the bottom, and the bar's handler switches following on again.
    // Keys that send nothing leave the scroll position alone.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    emit Send(*bytes);
    return;
  }
  const QString text = event->text();
  if (Printable(text)) {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (modifiers.testFlag(Qt::AltModifier)) {
      // Alt is sent as an ESC byte before the text: Alt+x without an encoder goes out as 0x1b
      // 0x78.
      emit Send(QByteArray("\x1b") + (encode_ ? encode_(text) : text.toUtf8()));
    } else {
      SendText(text);
    }
  }
}

void TTerminalView::inputMethodEvent(QInputMethodEvent* event) {
  // An event that carries only text still being composed sends nothing.
  if (!event->commitString().isEmpty()) {
    SendText(event->commitString());
  }
  event->accept();
}

void TTerminalView::Copy() {
  Drain();
  const QString text = SelectedText();
  // With nothing selected the clipboard keeps what it had.
  if (!text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}

void TTerminalView::Paste() {
  Paste(QApplication::clipboard()->text());
}

void TTerminalView::Paste(const QString& text) {
  if (text.isEmpty()) {
    return;
  }
  // Text still waiting may switch the paste markers on or off, so it has to be processed before
  // they are asked for.
  Drain();
  // As a terminal pastes: a line break is the Enter key, inside the markers the board asked for.
  QString typed = text;
  // The pairs go first: replacing single line feeds before them would turn "\r\n" into two Enters.
  // The markers are added after encoding and so go out unchanged.
  typed.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  typed.replace(u'\n', u'\r');
  const QByteArray body = encode_ ? encode_(typed) : typed.toUtf8();
  emit Send(screen_.PasteStart() + body + screen_.PasteEnd());
}

void TTerminalView::Clear() {
  Drain();  // what arrived before goes first: its modes and answers still count
  screen_.Clear();
  // The selection points at lines that are being cleared, so it is given up with them.
  anchor_.reset();
  head_.reset();
  follow_ = true;
  Frame();
}

// Adding the count of dropped lines keeps a point on its text while old lines leave the
// scrollback. The column is the nearest cell edge, not the cell under the pointer: with cells 8
// wide, x = 11 gives 1 and x = 12 gives 2. It can equal the number of columns, meaning the end of
// the line. Positions above or left of the viewport count as its edge.
TTerminalView::TPoint TTerminalView::PointAt(const QPoint& position) const {
  const int row = std::max(0, position.y()) / lineHeight_;
  const std::uint64_t line = screen_.Dropped() + TopLine() + static_cast<std::uint64_t>(row);
  const int column = std::clamp((position.x() + cellWidth_ / 2) / cellWidth_, 0, screen_.Columns());
  return {line, column};
}

bool TTerminalView::Selected(std::uint64_t line, int column) const {
  if (!anchor_ || !head_ || *anchor_ == *head_) {
    return false;
  }
  const TPoint from = std::min(*anchor_, *head_);
  const TPoint to = std::max(*anchor_, *head_);
  const TPoint at{line, column};
  return !(at < from) && at < to;
}

// `line` is an index among the lines held now, as for the screen's Line(), and is turned into the
// lasting number here.
void TTerminalView::Select(std::size_t line, int column, int count) {
  anchor_ = TPoint{screen_.Dropped() + line, column};
  head_ = TPoint{screen_.Dropped() + line, column + count};
  viewport()->update();
}

QString TTerminalView::SelectedText() const {
  if (!anchor_ || !head_ || *anchor_ == *head_) {
    return {};
  }
  const TPoint from = std::min(*anchor_, *head_);
  const TPoint to = std::max(*anchor_, *head_);
  QStringList lines;
  // If the start has already been dropped, copying begins at the oldest line still held, from
  // column 0. If the end has gone as well, the loop does not run and the result is empty.
  for (std::uint64_t line = std::max(from.line, screen_.Dropped()); line <= to.line; ++line) {
    const std::size_t index = static_cast<std::size_t>(line - screen_.Dropped());
    // A selection made with the mouse can reach below the last line.
    if (index >= screen_.LineCount()) {
      break;
    }
    const std::vector<TTermCell> cells = screen_.Line(index);
    const int first = line == from.line ? from.column : 0;
    const int last = line == to.line ? to.column : screen_.Columns();
    QString text;
    for (int column = first; column < last && column < static_cast<int>(cells.size()); ++column) {
      const TTermCell& cell = cells[static_cast<std::size_t>(column)];
      if (cell.ch != TTermCell::kRightHalf) {
        const char32_t c = cell.ch == 0 ? U' ' : cell.ch;
        text += QString::fromUcs4(&c, 1);
      }
    }
    // Unused cells read as spaces, so a short line would otherwise be padded to the screen's
    // width. Spaces the board itself wrote at the end of a line go too.
    while (text.endsWith(u' ')) {
      text.chop(1);
    }
    lines.append(text);
  }
  return lines.join(u'\n');
}

// Looks for a match within single lines, ignoring case, and selects it. The search starts at the
// selection, or without one at the newest line going up and the oldest going down. It wraps round
// at the ends and gives up after as many lines as there are.
bool TTerminalView::Find(const QString& text, bool backwards) {
  Drain();
  if (text.isEmpty() || screen_.LineCount() == 0) {
    return false;
  }
  const std::uint64_t dropped = screen_.Dropped();
  std::optional<TPoint> from;
  if (anchor_ && head_ && !(*anchor_ == *head_)) {
    // Going up starts before the selection and going down after it, so the match found last is not
    // found again.
    from = backwards ? std::min(*anchor_, *head_) : std::max(*anchor_, *head_);
  }
  const std::size_t count = screen_.LineCount();
  std::size_t line = count - 1;
  if (from && from->line >= dropped) {
    line = std::min<std::size_t>(count - 1, static_cast<std::size_t>(from->line - dropped));
  } else if (!backwards) {
    line = 0;
  }
  QString lineText;
  std::vector<int> columns;
  for (std::size_t looked = 0; looked < count; ++looked) {
    LineWithColumns(screen_.Line(line), lineText, columns);
    qsizetype at = -1;
    const bool first = looked == 0 && from;
    if (backwards) {
      // Only what starts before the selection on its own line.
      qsizetype limit = lineText.size();
      if (first) {
        // Turns a column into an index in the text. With a wide character in columns 0 and 1 and
        // 'x' in 2, `columns` is 0, 2, 3 and column 2 gives index 1.
        limit = std::find(columns.begin(), columns.end(), from->column) - columns.begin();
      }
      const QString head = lineText.left(limit);
      at = head.lastIndexOf(text, -1, Qt::CaseInsensitive);
      if (at >= 0 && at + text.size() > limit) {
        at = -1;
      }
    } else {
      qsizetype start = 0;
      if (first) {
        start = std::find(columns.begin(), columns.end(), from->column) - columns.begin();
      }
      at = lineText.indexOf(text, start, Qt::CaseInsensitive);
    }
    if (at >= 0) {
      const int column = columns[static_cast<std::size_t>(at)];
      // For a match at the end of the line this reads the extra last entry of `columns`. Taking
      // the start of what follows also covers both halves of a wide character: one in column 4
      // ends at 6.
      const int end = columns[static_cast<std::size_t>(at + text.size())];
      Select(line, column, end - column);
      const int top = verticalScrollBar()->value();
      const int rows = screen_.Rows();
      if (static_cast<int>(line) < top || static_cast<int>(line) >= top + rows) {
        verticalScrollBar()->setValue(static_cast<int>(line) - rows / 2);
      }
      return true;
    }
    if (backwards) {
      line = line == 0 ? count - 1 : line - 1;
    } else {
      line = line + 1 == count ? 0 : line + 1;
    }
  }
  return false;
}

void TTerminalView::OpenFind() {
  findBox_->show();
  findBox_->raise();
  findBox_->setFocus();
  // With the old search text selected, typing replaces it, while Enter alone repeats it.
  findBox_->selectAll();
}

void TTerminalView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  setFocus();
  anchor_ = PointAt(event->position().toPoint());
  // Both ends on one point count as no selection, so a plain click removes the old one.
  head_ = anchor_;
  selecting_ = true;
  viewport()->update();
}

void TTerminalView::mouseMoveEvent(QMouseEvent* event) {
  if (selecting_) {
    head_ = PointAt(event->position().toPoint());
    viewport()->update();
  }
}

void TTerminalView::mouseReleaseEvent(QMouseEvent* event) {
  if (selecting_ && event->button() == Qt::LeftButton) {
    // The point of release is taken before the text is read, so the primary selection has the
    // final extent.
    head_ = PointAt(event->position().toPoint());
    selecting_ = false;
    // As X terminals do: a selection is also the primary selection, for a middle-click elsewhere.
    if (QApplication::clipboard()->supportsSelection()) {
      QApplication::clipboard()->setText(SelectedText(), QClipboard::Selection);
    }
    viewport()->update();
  }
}

void TTerminalView::contextMenuEvent(QContextMenuEvent* event) {
  Drain();
  QMenu menu(this);
  QAction* copy = menu.addAction(QCoreApplication::translate("TTerminalView", "复制(&C)\tCtrl+Shift+C"));
  copy->setEnabled(!SelectedText().isEmpty());
  QAction* paste = menu.addAction(QCoreApplication::translate("TTerminalView", "粘贴(&P)\tCtrl+Shift+V"));
  QAction* find = menu.addAction(QCoreApplication::translate("TTerminalView", "查找(&F)…\tCtrl+Shift+F"));
  menu.addSeparator();
  QAction* clear = menu.addAction(QCoreApplication::translate("TTerminalView", "清空(&L)"));
  // The menu runs an event loop of its own, so text goes on arriving while it is open; the actions
  // below drain again for that reason. Closing it without a choice gives null, which matches none
  // of them.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == copy) {
    Copy();
  } else if (chosen == paste) {
    Paste();
  } else if (chosen == find) {
    OpenFind();
  } else if (chosen == clear) {
    Clear();
  }
}

void TTerminalView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), QColor::fromRgb(TTerminalScreen::kDefaultBackground));
  painter.setFont(font());
  const std::size_t top = TopLine();
  // One row more than fit whole, for the strip left at the bottom: 600 pixels at 18 a line give 33
  // + 1.
  const int visible = viewport()->height() / lineHeight_ + 1;
  const std::size_t cursorLine = screen_.ScrollbackSize() + static_cast<std::size_t>(screen_.CursorRow());
  // Cleared before drawing and set again by DrawLine(), so it tells whether blinking text is in
  // view now, which the blink timer checks.
  drewBlink_ = false;
  for (int row = 0; row < visible; ++row) {
    const std::size_t line = top + static_cast<std::size_t>(row);
    if (line >= screen_.LineCount()) {
      break;
    }
    // -1 stands for no cursor on this line; it matches no column.
    const int cursor = line == cursorLine && screen_.CursorVisible() ? screen_.CursorColumn() : -1;
    DrawLine(painter, screen_.Line(line), screen_.Dropped() + line, row * lineHeight_, cursor);
  }
  if (drewBlink_ && !blink_.isActive()) {
    blink_.start();
  }
}

// Splits the line into runs of cells with the same look and draws each in one go: background,
// text, then underline. A run takes its look from its first cell.
void TTerminalView::DrawLine(QPainter& painter, const std::vector<TTermCell>& cells, std::uint64_t line,
                             int y, int cursorColumn) const {
  const bool focused = hasFocus();
  const int count = static_cast<int>(cells.size());
  struct TLook {
    QRgb fg;
    QRgb bg;
    std::uint8_t flags;
    bool operator==(const TLook&) const = default;
  };
  const auto lookOf = [&](int column) {
    const TTermCell& cell = cells[static_cast<std::size_t>(column)];
    TLook look{
        cell.fg, cell.bg,
        static_cast<std::uint8_t>(cell.flags & (TTermCell::Bold | TTermCell::Underline | TTermCell::Blink))};
    // Each of the three conditions swaps the colours, so two together cancel out: an inverse cell
    // inside the selection shows its plain colours, and the cursor stays visible within a
    // selection.
    if (cell.flags & TTermCell::Inverse) {
      std::swap(look.fg, look.bg);
    }
    if (Selected(line, column)) {
      std::swap(look.fg, look.bg);
    }
    if (column == cursorColumn && focused) {
      std::swap(look.fg, look.bg);
    }
    return look;
  };
  QString text;
  std::vector<int> edges;
  for (int start = 0; start < count;) {
    const TLook look = lookOf(start);
    int end = start + 1;
    // The right half joins the run whatever its own look, so the edge of a selection or the cursor
    // cannot cut a wide character in two.
    while (end < count &&
           (cells[static_cast<std::size_t>(end)].ch == TTermCell::kRightHalf || lookOf(end) == look)) {
      ++end;
    }
    const int left = start * cellWidth_;
    const int right = end * cellWidth_;
    // paintEvent() has already filled the viewport with the default background.
    if (look.bg != TTerminalScreen::kDefaultBackground) {
      painter.fillRect(QRect(left, y, right - left, lineHeight_), QColor::fromRgb(look.bg));
    }
    text.clear();
    edges.clear();
    for (int column = start; column < end; ++column) {
      const TTermCell& cell = cells[static_cast<std::size_t>(column)];
      if (cell.ch == TTermCell::kRightHalf) {
        continue;
      }
      const char32_t c = cell.ch == 0 ? U' ' : cell.ch;
      const QString unit = QString::fromUcs4(&c, 1);
      text += unit;
      // Each UTF-16 unit gets the left edge of its cell, and the run's right edge closes the list.
      // With cells 9 wide, 'a', a wide character and 'b' give 0, 9, 27, 36; taking positions from
      // the grid keeps columns aligned whatever the glyphs' own widths.
      edges.insert(edges.end(), static_cast<std::size_t>(unit.size()), column * cellWidth_);
    }
    edges.push_back(right);
    if (look.flags & TTermCell::Blink) {
      drewBlink_ = true;
      // The underline is skipped along with the text. drewBlink_ is set before this, or the timer
      // would stop during the hidden half.
      if (blinkHidden_) {
        start = end;
        continue;  // the background alone
      }
    }
    painter.setPen(QColor::fromRgb(look.fg));
    const TCellGlyphs& glyphs = (look.flags & TTermCell::Bold) ? *boldGlyphs_ : *glyphs_;
    glyphs.DrawRow(painter, text, 0, static_cast<std::uint32_t>(text.size()), edges, y + ascent_);
    if (look.flags & TTermCell::Underline) {
      painter.drawLine(left, y + ascent_ + 1, right - 1, y + ascent_ + 1);
    }
    start = end;
  }
  // With focus, lookOf() shows the cursor by swapping a cell's colours. A cursor past the last
  // cell has none to swap, so it gets the outline even then.
  if (cursorColumn >= 0 && (!focused || cursorColumn >= count)) {
    // Without focus the cursor is an outline, as other terminals show it.
    painter.setPen(QColor::fromRgb(TTerminalScreen::kDefaultForeground));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(cursorColumn * cellWidth_, y, cellWidth_ - 1, lineHeight_ - 1));
  }
}
