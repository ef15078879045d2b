#pragma once
// Received text cut into lines, for stamps by line: each line is stamped once, when its first byte
// arrived, however many blocks bring it. A line ends at CR, LF or CR LF (the LF of a CR LF may come in the
// next block); the rest of a block after its last break is a line still unfinished, which the next
// block goes on with.

#include <QString>
#include <QStringView>
#include <vector>

#include "EscapeReader.h"

struct TLinePiece {
  // True: the piece goes on with the line the last block left unfinished; false: it begins a line.
  bool continues = false;
  // True: a line break ended the line after the piece (the break itself is not in the piece).
  bool ends = false;
  QString shown;
  std::vector<TStyleRun> runs;
  // The piece as it arrived (sequences and backspaces in it); equal to shown when nothing was read out.
  QString received;
  // Characters to take back from the end of the unfinished line before the piece is added to it.
  int erase = 0;
};

class TLineSplitter {
 public:
  // shown: the block's text as the escape reader gave it; received: the same text before it was read
  // (every line break of one is in the other, in the same order).
  std::vector<TLinePiece> Split(const TShownText& shown, QStringView received);
  // The next block begins a line.
  void Reset();
  // A line is unfinished.
  bool Open() const { return open_; }

 private:
  bool open_ = false;
  bool afterCr_ = false;  // the last character was CR: an LF straight after it ends no further line
};
