/*
 * Splits received bytes into plain pieces and follows a bottom-row cursor through them, noting
 * where the screen would scroll. ScanPlainRun takes printable ASCII in bulk and asks
 * NextPlainToken about everything else, which decodes UTF-8 and looks up its width; the first Stop
 * ends the run, and `end` tells where. PieceEnd and TextEnd work apart from the scan and find
 * places where the bytes can be divided without splitting a character or a stretch of text.
 */
#include "TerminalPlainRun.h"

namespace {

bool Continuation(unsigned char c) {
  return (c & 0xc0) == 0x80;
}

// A well-formed UTF-8 character at `at` (the received text is always whole characters), or 0.
char32_t Decode(QByteArrayView bytes, qsizetype at, qsizetype& size) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned char lead = byte(0);
  char32_t ch = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards lies beyond U+10FFFF, so neither is
  // a lead byte here.
  if (lead >= 0xc2 && lead <= 0xdf) {
    size = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    size = 3;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    size = 4;
  } else {
    return 0;
  }
  if (at + size > bytes.size()) {
    return 0;
  }
  // The shift leaves the lead's payload bits: 0x1f, 0x0f or 0x07 for two, three or four bytes. E4
  // B8 AD gives 4, then 0x138, then 0x4e2d.
  ch = lead & (0x7f >> size);
  for (qsizetype i = 1; i < size; ++i) {
    if (!Continuation(byte(i))) {
      return 0;
    }
    ch = (ch << 6) | (byte(i) & 0x3f);
  }
  // Rejects overlong forms that the lead byte lets through: E0 82 80 decodes to 0x80, which fits
  // in two bytes.
  const bool shortest =
      (size == 2 && ch >= 0x80) || (size == 3 && ch >= 0x800) || (size == 4 && ch >= 0x10000);
  // libvterm reads surrogates, U+FFFE and U+FFFF as U+FFFD: not plain here.
  if (!shortest || ch > 0x10ffff || (ch >= 0xd800 && ch <= 0xdfff) || ch == 0xfffe || ch == 0xffff) {
    return 0;
  }
  return ch;
}

}  // namespace

TPlainToken NextPlainToken(QByteArrayView bytes, qsizetype at, bool defaultTabs, TGlyphWidths& widths) {
  // Starts as Stop with size 0, so every early return below means "not plain"; `at` must be inside
  // `bytes`.
  TPlainToken token;
  const auto c = static_cast<unsigned char>(bytes[at]);
  if (c >= 0x20 && c < 0x7f) {
    token.kind = TPlainToken::Glyph;
    token.ch = c;
    token.width = 1;
    token.size = 1;
    return token;
  }
  switch (c) {
    case 0x09:
      if (!defaultTabs) {
        return token;
      }
      [[fallthrough]];
    case 0x00:
    case 0x07:
    case 0x08:
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0d:
    case 0x7f:
      token.kind = TPlainToken::Control;
      token.control = c;
      token.size = 1;
      return token;
    case 0x1b: {
      // Only SGR in its plain form: ESC [ digits ; : m, with at most 16 arguments (libvterm's array).
      qsizetype i = at + 1;
      if (i >= bytes.size() || bytes[i] != '[') {
        return token;
      }
      int separators = 0;
      for (++i; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == 'm') {
          token.kind = TPlainToken::Sgr;
          token.size = i + 1 - at;
          return token;
        }
        if (b == ';' || b == ':') {
          // Fifteen separators make sixteen arguments; the sixteenth separator would start a
          // seventeenth.
          if (++separators >= 16) {
            return token;
          }
        } else if (b < '0' || b > '9') {
          return token;
        }
      }
      // The bytes ended before the final "m", so the sequence is not taken as plain.
      return token;
    }
    default:
      break;
  }
  if (c < 0x80) {
    return token;
  }
  qsizetype size = 0;
  const char32_t ch = Decode(bytes, at, size);
  if (ch == 0) {
    return token;
  }
  const int width = widths.Of(ch);
  if (width != 1 && width != 2) {
    return token;
  }
  token.kind = TPlainToken::Glyph;
  token.ch = ch;
  token.width = width;
  token.size = size;
  return token;
}

qsizetype PieceEnd(QByteArrayView bytes, qsizetype from, qsizetype most) {
  if (bytes.size() - from <= most) {
    return bytes.size();
  }
  const qsizetype limit = from + most;
  // Searches only the `most` bytes of this piece: "ab\ncd" with `most` 4 from 0 finds the feed at
  // 2 and ends at 3.
  const qsizetype feed = QByteArrayView(bytes.data() + from, most).lastIndexOf('\n');
  if (feed >= 0) {
    return from + feed + 1;
  }
  qsizetype end = limit;
  // Steps back until `end` is on a character's first byte. It stops at from + 1, so a piece is
  // never empty, even among stray continuation bytes; `most` must be at least 1.
  while (end > from + 1 && Continuation(static_cast<unsigned char>(bytes[end]))) {
    --end;
  }
  return end;
}

qsizetype TextEnd(QByteArrayView bytes, qsizetype at) {
  const auto text = [&](qsizetype i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Bytes from 0x80 up count as text, so a multi-byte character is passed over whole.
    return c >= 0x20 && c != 0x7f;
  };
  if (at == 0 || at >= bytes.size() || !text(at - 1) || !text(at)) {
    return at;
  }
  while (at < bytes.size() && text(at)) {
    ++at;
  }
  return at;
}

void ScanPlainRun(QByteArrayView bytes, qsizetype from, TBottomCursor cursor, bool defaultTabs,
                  TGlyphWidths& widths, TPlainScan& scan) {
  // The caller's TPlainScan can be used again, since nothing from an earlier scan survives; the
  // cursor is a copy, and the caller's does not move.
  scan.scrolls.clear();
  scan.lastGlyph = -1;
  qsizetype at = from;
  while (at < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c >= 0x20 && c < 0x7f) {  // printable ASCII, most of any run: row by row
      for (qsizetype left = PrintableAscii(bytes, at, bytes.size()); left > 0;) {
        // Taken before Printable() moves the cursor. On 80 columns, five characters from column 78
        // place two, then wrap: the scroll is noted at the third one, with column 79 and phantom
        // set, and the other three follow.
        const TPlainScroll before{at, cursor.column, cursor.phantom, true};
        int column = 0;
        const int placed = cursor.Printable(left, column);
        if (column < 0) {
          scan.scrolls.push_back(before);
        }
        at += placed;
        left -= placed;
      }
      scan.lastGlyph = at - 1;
      continue;
    }
    const TPlainToken token = NextPlainToken(bytes, at, defaultTabs, widths);
    if (token.kind == TPlainToken::Stop) {
      break;
    }
    // For a line feed `wrap` stays false; the glyph branch sets it once the character turns out to
    // wrap.
    const TPlainScroll before{at, cursor.column, cursor.phantom, false};
    if (token.kind == TPlainToken::Glyph) {
      int placed = 0;
      if (cursor.Glyph(token.width, placed)) {
        scan.scrolls.push_back(before);
        scan.scrolls.back().wrap = true;
      }
      scan.lastGlyph = at;
    } else if (token.kind == TPlainToken::Control && cursor.Control(token.control)) {
      scan.scrolls.push_back(before);
    }
    // Each kind but Stop has a size of at least 1, so the loop moves on.
    at += token.size;
  }
  scan.end = at;
}
