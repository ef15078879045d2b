// REP (CSI n b) on both roads of the terminal screen: after a printed character it repeats it; where
// libvterm 0.1.4 would loop for ever (nothing printed yet, a combining mark, a C1 character) it is
// dropped, even when the sequence arrives cut across blocks. Before that guard these cases hung.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "TerminalScreen.h"

namespace {

QByteArray Flood() {
  QByteArray lines;
  for (int i = 0; i < 12; ++i) {
    lines += "abcdefgh\r\n";
  }
  return lines;
}

struct TRepCase {
  const char* name;
  std::vector<QByteArray> blocks;
  QString bottom;  // the screen's last row afterwards (4 rows of 20)
  int column;      // the cursor's
};

const std::vector<TRepCase> kCases = {
    {"first", {"\r\n\r\n\r\n\x1b[5b", "ok"}, "ok", 2},
    {"cut across blocks first", {"\r\n\r\n\r\n\x1b[", "5", "b", "ok"}, "ok", 2},
    {"after a combining mark on its own", {"\r\n\r\n\r\n\xcc\x81\x1b[3bz"}, "z", 1},
    {"after a C1 character", {"\r\n\r\n\r\na\xc2\x85\x1b[4bz"}, "z\u0085", 1},
    {"after a C1 character, cut", {"\r\n\r\n\r\na\xc2\x85\x1b[4", "bz"}, "z\u0085", 1},
    {"after a letter", {"\r\n\r\n\r\nx\x1b[3b"}, "xxxx", 4},
    {"after a letter, cut", {"\r\n\r\n\r\nx\x1b[", "3b"}, "xxxx", 4},
    {"no count", {"\r\n\r\n\r\nx\x1b[b"}, "xx", 2},
    {"to the end of the row only", {"\r\n\r\n\r\nx\x1b[99b"}, QString(20, u'x'), 19},
    // libvterm keeps 31 bits of an argument: 2^32 + 1 repeats once.
    {"huge count", {"\r\n\r\n\r\nx\x1b[4294967297b"}, "xx", 2},
    // libvterm counts the repeat in columns.
    {"after a wide character", {"\r\n\r\n\r\n\xe4\xb8\x80\x1b[4b"}, u"\u4e00\u4e00\u4e00"_qs, 6},
    // Whether a mark that starts a new piece of text joins the letter depends on libvterm's cursor, which
    // is not followed: such a REP is dropped.
    {"after a letter and its mark", {"\r\n\r\n\r\ne\xcc\x81\x1b[2b"}, "e", 1},
    {"after plain text that scrolled", {Flood() + "\x1b[7b"}, "hhhhhhh", 7},
};

TEST(TerminalRep, RepeatsOrDropsOnBothRoads) {
  for (const TRepCase& c : kCases) {
    for (const bool fast : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (fast ? ", fast road" : ", libvterm alone"));
      TTerminalScreen screen;
      screen.SetFastPath(fast);
      screen.Resize(4, 20);
      for (const QByteArray& block : c.blocks) {
        screen.FeedUtf8(block);
      }
      EXPECT_EQ(screen.LineText(screen.ScrollbackSize() + 3), c.bottom);
      EXPECT_EQ(screen.CursorRow(), 3);
      EXPECT_EQ(screen.CursorColumn(), c.column);
    }
  }
}

}  // namespace
