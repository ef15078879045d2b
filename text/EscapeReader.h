#pragma once
// Terminal escape sequences in received text, read for a log view that shows lines rather than a screen:
// SGR colours and attributes become per-character styles; every other CSI, OSC, DCS, SOS, PM, APC and
// two-character ESC sequence (bracketed paste's markers among them) is taken out of the text; a
// backspace takes back the character before it within the line. The reader keeps its state between
// pieces of the stream, so a sequence cut by a block boundary is read whole when the rest arrives.
//
// Line breaks always come through: a string sequence (OSC and the like) that meets CR or LF ends there,
// so that a stray ESC ] from line noise cannot hide the lines that follow. Sequences longer than any real
// one are dropped without hiding more than their bound.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// A colour as SGR names it: the terminal's default, one of the 256 indexed colours, or 24-bit RGB.
struct TTermColour {
  enum class TKind : std::uint8_t { Default, Indexed, Rgb };
  TKind kind = TKind::Default;
  std::uint32_t value = 0;  // the index 0-255, or 0xRRGGBB
  bool operator==(const TTermColour&) const = default;

  static TTermColour Indexed(int index) { return {TKind::Indexed, static_cast<std::uint32_t>(index)}; }
  static TTermColour Rgb(int r, int g, int b) {
    return {TKind::Rgb, static_cast<std::uint32_t>(r << 16 | g << 8 | b)};
  }
};

// The RGB value xterm gives an indexed colour (0-15 the 16 named ones, 16-231 the 6x6x6 cube, 232-255
// the grey ramp), as 0xRRGGBB.
std::uint32_t XtermRgb(int index);

struct TTextStyle {
  enum TFlag : std::uint8_t { Bold = 1, Underline = 2, Inverse = 4 };
  TTermColour foreground;
  TTermColour background;
  std::uint8_t flags = 0;
  bool operator==(const TTextStyle&) const = default;
  bool Plain() const { return *this == TTextStyle{}; }
};

// The style of the units from `from` up to the next run's `from` (or the end of the text).
struct TStyleRun {
  std::uint32_t from = 0;
  TTextStyle style;
  bool operator==(const TStyleRun&) const = default;
};

// What a piece of received text shows.
struct TShownText {
  QString text;
  // Rising by from; units before the first run are plain (so plain text has none).
  std::vector<TStyleRun> runs;
  // Backspaces at the start of the piece with nothing of it before them to take back: a view that keeps
  // growing an unfinished line applies them to what it already shows.
  int backspacesLeft = 0;
  // False when text is the piece as given: no sequence or backspace was taken out.
  bool changed = false;
};

class TEscapeReader {
 public:
  // The next piece of the stream.
  TShownText Read(QStringView piece);
  // Forgets any sequence begun and the style set: the next piece starts plain, outside a sequence.
  void Reset();
  // The style the next character gets.
  const TTextStyle& Style() const { return style_; }

  // A CSI longer than this many units, or a string sequence longer than kMaxString, is dropped unread.
  static constexpr int kMaxCsi = 256;
  static constexpr int kMaxString = 4096;

 private:
  enum class TState : std::uint8_t { Ground, Escape, EscapeIntermediate, Csi, String, StringEscape };

  void Emit(char16_t unit, TShownText& out) const;
  void Backspace(TShownText& out) const;
  void EndCsi(char16_t final);
  void ApplySgr();

  TState state_ = TState::Ground;
  TTextStyle style_;
  // The parameter and intermediate bytes of the CSI being read, and its length so far.
  QString csi_;
  int length_ = 0;
};

// Reads one SGR parameter string (the bytes between CSI and 'm', such as "1;38;5;208" or "38:2::255:0:0")
// onto a style; what it does not know it leaves alone.
void ApplySgrParameters(QStringView parameters, TTextStyle& style);

// The runs over units [start, end) of a text, counted from start: the style in force at start (when not
// plain) and the changes within.
std::vector<TStyleRun> RunsWithin(const std::vector<TStyleRun>& runs, std::uint32_t start, std::uint32_t end);
