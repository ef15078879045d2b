#pragma once
// The terminal view's screen: libvterm's VT state machine and screen, fed with received text, and the
// lines that scrolled off its top kept as scrollback (bounded). Lines are numbered from the oldest kept
// line of the scrollback down to the screen's last row. libvterm's callbacks only mark the screen changed;
// the view repaints on its own frame timer.
//
// libvterm moves its whole screen for every line that scrolls and reads the line off cell by cell, so a
// flood of short lines costs it nearly what full ones do. Runs of plain text arriving on the bottom row
// (TerminalPlainRun.h) take a faster road: the lines that would scroll off on the way are worked out here
// and put straight into the scrollback, and libvterm is fed only the text of the last screenful, after
// the cursor and colours are set as they would stand there. Screen, scrollback and cursor come out as
// libvterm alone would leave them (tests/ui/terminal/test_terminal_plain_run.cpp compares the two).

#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

#include "TerminalCell.h"
#include "TerminalPlainRun.h"
#include "TerminalScrollback.h"
#include "TerminalStream.h"

typedef struct VTerm VTerm;
typedef struct VTermScreen VTermScreen;
typedef struct VTermState VTermState;

class TTerminalScreen : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kScrollbackLines = 10000;
  static constexpr QRgb kDefaultForeground = 0xFFD0D0D0;
  static constexpr QRgb kDefaultBackground = 0xFF000000;

  explicit TTerminalScreen(QObject* parent = nullptr);
  ~TTerminalScreen() override;

  // Received text (already decoded with the chosen encoding).
  void Feed(QStringView text);
  // The same as UTF-8, whole characters.
  void FeedUtf8(QByteArrayView utf8);
  // The fast road follows libvterm 0.1's rules (the one built against); with another, text takes
  // libvterm's road alone.
  static bool FastPathKnown();
  // Off: everything goes through libvterm alone (to compare the two roads).
  void SetFastPath(bool on) { fast_ = on && FastPathKnown(); }
  // Lines that went into the scrollback without libvterm scrolling them.
  std::uint64_t FastLines() const { return fastLines_; }
  void Resize(int rows, int columns);
  // Empties the screen and the scrollback (the board is not told).
  void Clear();

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  std::size_t ScrollbackSize() const { return scrollback_.size(); }
  // Lines dropped from the top of the scrollback since the start: line numbers of the past shift by it.
  std::uint64_t Dropped() const { return dropped_; }
  // Scrollback and screen; the screen's row r is line ScrollbackSize() + r.
  std::size_t LineCount() const { return scrollback_.size() + static_cast<std::size_t>(rows_); }
  std::vector<TTermCell> Line(std::size_t line) const;
  // A line as text, one character a cell (a wide character once), trailing blanks left off.
  QString LineText(std::size_t line) const;
  // Every line, joined by line feeds, trailing empty lines left off.
  QString Text() const;
  // The rows of the screen alone (no scrollback), joined by line feeds.
  QString ScreenText() const;

  int CursorRow() const;
  int CursorColumn() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AltScreen() const { return altScreen_; }
  // DECCKM: cursor keys in application mode.
  bool ApplicationCursor() const;
  // The bytes to send around a paste, empty when the board did not ask for bracketed paste.
  QByteArray PasteStart() const;
  QByteArray PasteEnd() const;

  // Changed since the last call.
  bool TakeChanged();

 signals:
  // What the terminal answers to the board (device attributes, cursor position reports).
  void Answer(const QByteArray& bytes);
  void Bell();

 private:
  friend struct TTerminalCallbacks;  // libvterm's callbacks, in the source file
  QByteArray Probe(void (*press)(VTerm*)) const;
  QByteArray ProbeInput(QByteArrayView query) const;
  // A line that scrolled off, to the end of the scrollback.
  void AddLine(const TTermCell* first, const TTermCell* last, std::size_t blanks = 0);
  // Into libvterm, followed by the stream's tracking.
  void Write(QByteArrayView bytes);
  void Process(QByteArrayView bytes);
  bool RunMayStart(TBottomCursor& cursor) const;
  bool SettingsAllowRuns();
  bool TakeRun(QByteArrayView bytes, qsizetype from, TBottomCursor cursor);
  int ProbeWidth(char32_t ch);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  int rows_ = 24;
  int columns_ = 80;
  TScrollback scrollback_{kScrollbackLines};
  std::uint64_t dropped_ = 0;
  bool changed_ = true;
  bool bell_ = false;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  mutable bool probing_ = false;
  mutable QByteArray probed_;
  QByteArray answer_;

  bool fast_ = FastPathKnown();
  std::uint64_t fastLines_ = 0;
  TVtStream stream_;
  // What libvterm says of autowrap, margins, the scrolling region and reverse video; asked again after
  // anything but plain text went in.
  bool settingsKnown_ = false;
  bool settingsAllowRuns_ = false;
  bool reverseScreen_ = false;
  int suppressPushes_ = 0;  // lines libvterm scrolls off that are already in the scrollback
  TPlainScan scan_;
  VTerm* widthProbe_ = nullptr;
  TGlyphWidths widths_{[this](char32_t ch) { return ProbeWidth(ch); }};
};
