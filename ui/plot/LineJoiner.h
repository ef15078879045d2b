#pragma once
// Cuts the received stream into lines at LF, CR or CR LF: a line split across blocks comes out whole once
// its end arrives. Empty lines are dropped. Works on bytes, so a character split across blocks is decoded
// only when its line is complete.

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

class TLineJoiner {
 public:
  // A line without an end longer than this is not kept: its bytes are dropped up to the next line break.
  static constexpr qsizetype kMaxLine = 4096;

  // Calls `line` for each line that `block` completes, without its line break.
  void Feed(QByteArrayView block, const std::function<void(QByteArrayView line)>& line);
  // After a gap in the stream: what comes before the next line break may be the end of a line whose start
  // was missed, so it is dropped along with the unfinished line.
  void Resync();

 private:
  QByteArray pending_;
  bool skipping_ = false;  // dropping bytes up to the next line break
};
