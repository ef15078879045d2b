/*
 * Cuts a block into line pieces by walking the shown and the received text in step, break by
 * break. Each has its own position, since removed sequences make the received text longer. Whether
 * a line is open and whether a CR came last are kept between calls, so blocks must be given in
 * stream order.
 */
#include "LineSplitter.h"

namespace {

qsizetype NextBreak(QStringView text, qsizetype from) {
  for (qsizetype i = from; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      return i;
    }
  }
  return -1;
}

}  // namespace

void TLineSplitter::Reset() {
  open_ = false;
  afterCr_ = false;
}

std::vector<TLinePiece> TLineSplitter::Split(const TShownText& shown, QStringView received) {
  std::vector<TLinePiece> pieces;
  const QStringView text = shown.text;
  int erase = shown.backspacesLeft;
  qsizetype s = 0;
  qsizetype r = 0;
  const auto piece = [&](qsizetype shownEnd, qsizetype receivedEnd, bool ends) {
    TLinePiece p;
    p.continues = open_;
    p.ends = ends;
    p.shown = text.sliced(s, shownEnd - s).toString();
    p.runs = RunsWithin(shown.runs, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(shownEnd));
    p.received = received.sliced(r, receivedEnd - r).toString();
    // Backspaces never reach back over a line break, so only an unfinished line can take them.
    p.erase = open_ ? erase : 0;
    erase = 0;
    pieces.push_back(std::move(p));
  };
  for (;;) {
    const qsizetype sb = NextBreak(text, s);
    qsizetype rb = NextBreak(received, r);
    if (sb < 0) {
      // A block of backspaces alone shows nothing, yet an open line still needs a piece to carry
      // the erase count.
      if (s < text.size() || (open_ && erase > 0)) {
        piece(text.size(), received.size(), false);
        open_ = true;
        afterCr_ = false;
      }
      break;
    }
    if (rb < 0) {
      rb = received.size();  // the two disagree about breaks: keep the shown text's
    }
    const QChar c = text[sb];
    // After "ab\r", an LF at the start of the next block is dropped here instead of making an
    // empty line. Any text in between clears the flag or moves sb past s.
    if (c == u'\n' && afterCr_ && sb == s && !open_) {
      afterCr_ = false;  // the LF of a CR LF
    } else {
      piece(sb, rb, true);
      open_ = false;
      afterCr_ = c == u'\r';
    }
    s = sb + 1;
    // When the received text ran out of breaks, rb + 1 would pass its end.
    r = std::min(rb + 1, received.size());
  }
  return pieces;
}
