#pragma once
// Plain text on the bottom row of the main screen: characters, the controls that keep the cursor on its
// row (BS, HT, CR, BEL) or scroll the screen under it (LF, VT, FF) and colour changes (SGR). While only
// these arrive with the cursor on the bottom row, every other row only moves up and off the screen, so
// the screen can work out the lines that scroll off without libvterm moving its whole screen for each.
// The rules below are libvterm 0.1.4's (state.c: on_text, on_control, tab) with autowrap on and insert
// and new-line mode off.

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// How many columns libvterm gives a character: 1 or 2, or 0 for one it does not place on its own (a
// combining mark, a control). Learnt from libvterm itself, once a character.
class TGlyphWidths {
 public:
  explicit TGlyphWidths(std::function<int(char32_t)> probe) : probe_(std::move(probe)) {}
  int Of(char32_t ch) {
    if (ch < 0x80) {
      return ch >= 0x20 && ch < 0x7f ? 1 : 0;
    }
    if (ch < 0xa0) {
      return 0;  // C1 controls: libvterm gives them a width of -1
    }
    if (ch < 0x10000) {
      if (bmp_.empty()) {
        bmp_.assign(0x10000, -1);
      }
      std::int8_t& width = bmp_[ch];
      if (width < 0) {
        width = static_cast<std::int8_t>(probe_(ch));
      }
      return width;
    }
    const auto found = others_.find(ch);
    if (found != others_.end()) {
      return found->second;
    }
    return others_[ch] = probe_(ch);
  }

 private:
  std::function<int(char32_t)> probe_;
  std::vector<std::int8_t> bmp_;
  std::unordered_map<char32_t, int> others_;
};

struct TPlainToken {
  enum Kind : std::uint8_t { Stop, Glyph, Control, Sgr };
  Kind kind = Stop;
  std::uint8_t control = 0;
  int width = 0;
  qsizetype size = 0;
  char32_t ch = 0;
};

// How many bytes of printable ASCII start at `at` (up to `end`).
inline qsizetype PrintableAscii(QByteArrayView bytes, qsizetype at, qsizetype end) {
  qsizetype i = at;
  while (i < end && static_cast<unsigned char>(bytes[i]) - 0x20u < 0x5fu) {
    ++i;
  }
  return i - at;
}

// The piece of plain text at `at`, or Stop for anything else (another sequence, one cut off by the end,
// a character libvterm does not place plainly, a tab when the tab stops are not the default ones).
TPlainToken NextPlainToken(QByteArrayView bytes, qsizetype at, bool defaultTabs, TGlyphWidths& widths);

// The cursor on the bottom row: its column, and whether it waits past the last column (libvterm's
// "phantom" column: the next character wraps first).
struct TBottomCursor {
  int columns = 80;
  int column = 0;
  bool phantom = false;

  // Places a character `width` columns wide; true when the row scrolls up first (a wrap). `placedAt` is
  // the column it is drawn at.
  bool Glyph(int width, int& placedAt) {
    const bool wrap = phantom || column + width > columns;
    if (wrap) {
      column = 0;
      phantom = false;
    }
    placedAt = column;
    if (column + width >= columns) {
      phantom = true;
    } else {
      column += width;
    }
    return wrap;
  }

  // Places up to `count` printable ASCII characters, as many as go on the row: `placedAt` is the column
  // of the first, or -1 when the row scrolls up before it (a wrap; the first then goes in column 0).
  int Printable(qsizetype count, int& placedAt) {
    placedAt = column;
    if (phantom) {
      column = 0;
      phantom = false;
      placedAt = -1;
    }
    const int placed = static_cast<int>(std::min<qsizetype>(count, columns - column));
    if (column + placed >= columns) {
      column = columns - 1;
      phantom = true;
    } else {
      column += placed;
    }
    return placed;
  }

  // True when the control scrolls the row up (a line feed; the column stays).
  bool Control(unsigned char control) {
    switch (control) {
      case 0x08:  // BS
        if (column > 0) {
          --column;
          phantom = false;
        }
        return false;
      case 0x09:  // HT, to the next multiple of eight or the last column
        if (column < columns - 1) {
          column = std::min((column / 8 + 1) * 8, columns - 1);
          phantom = false;
        }
        return false;
      case 0x0a:
      case 0x0b:
      case 0x0c:
        return true;
      case 0x0d:
        if (column != 0) {
          column = 0;
          phantom = false;
        }
        return false;
      default:  // BEL, and NUL and DEL, which the parser skips
        return false;
    }
  }
};

// A scroll in a run: at the byte `offset` (a line feed, or the character that wraps), with the cursor
// as it was before it.
struct TPlainScroll {
  qsizetype offset = 0;
  int column = 0;
  bool phantom = false;
  bool wrap = false;
};

struct TPlainScan {
  qsizetype end = 0;         // the first byte after the run
  qsizetype lastGlyph = -1;  // where its last character starts
  std::vector<TPlainScroll> scrolls;
};

// Where to end a piece of at most `most` bytes from `from`: after its last line feed, or else between
// two characters. libvterm reads text up to the next control in one go, and a cut inside it is not always
// harmless (a combining mark after a character in the last column joins it only in the same go).
qsizetype PieceEnd(QByteArrayView bytes, qsizetype from, qsizetype most);

// The end of the text `at` cuts into (the first control, ESC or DEL after it), or `at` itself when it
// cuts no text.
qsizetype TextEnd(QByteArrayView bytes, qsizetype at);

// Follows plain text from `from` with the cursor `cursor` on the bottom row, until the first piece that is
// not plain text or the end.
void ScanPlainRun(QByteArrayView bytes, qsizetype from, TBottomCursor cursor, bool defaultTabs,
                  TGlyphWidths& widths, TPlainScan& scan);
