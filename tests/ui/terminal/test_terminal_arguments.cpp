// A sequence with more arguments than libvterm 0.1.4 has room for (16) acts on its first 16 and leaves
// the rest out, on both roads of the terminal screen and however it is cut into blocks. libvterm itself
// writes each further argument past its array: a board or a network peer could overwrite the parser's
// memory with a line of semicolons.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "TerminalScreen.h"

namespace {

// SGR with `count` arguments: all 0 but the 16th, red (31), and the 17th, green (32).
QByteArray Sgr(int count) {
  QByteArray sgr = "\x1b[";
  for (int i = 1; i <= count; ++i) {
    sgr += i == 16 ? "31" : i == 17 ? "32" : "0";
    sgr += i < count ? ";" : "m";
  }
  return sgr;
}

// Cuts bytes into blocks of `size`.
std::vector<QByteArray> Blocks(const QByteArray& bytes, qsizetype size) {
  std::vector<QByteArray> blocks;
  for (qsizetype at = 0; at < bytes.size(); at += size) {
    blocks.push_back(bytes.mid(at, size));
  }
  return blocks;
}

struct TArgumentsCase {
  const char* name;
  QByteArray bytes;
  QString bottom;  // the screen's last row afterwards (4 rows of 20)
  bool red;        // its first cell is red, not in the default colour
};

// The foreground of the first cell of the bottom row (4 rows of 20) after the bytes.
QRgb Foreground(const QByteArray& bytes) {
  TTerminalScreen screen;
  screen.Resize(4, 20);
  screen.FeedUtf8("\r\n\r\n\r\n" + bytes);
  return screen.Line(screen.ScrollbackSize() + 3).at(0).fg;
}

TEST(TerminalArguments, PastTheSixteenthAreLeftOut) {
  const QRgb red = Foreground("\x1b[31mx");
  const QRgb plain = Foreground("x");
  ASSERT_NE(red, plain);
  const QByteArray semicolons(1 << 20, ';');
  const std::vector<TArgumentsCase> cases = {
      {"16 arguments, the last red", Sgr(16) + "ab", "ab", true},
      {"17 arguments: the 17th, green, is left out", Sgr(17) + "ab", "ab", true},
      {"40 arguments", Sgr(40) + "ab", "ab", true},
      {"colons count as separators", "\x1b[31m\x1b[0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0mok", "ok", false},
      {"a megabyte of semicolons", "\x1b[31m\x1b[" + semicolons + "mok", "ok", false},
      {"a megabyte of semicolons, then the next sequence is whole",
       "\x1b[" + semicolons + "m" + Sgr(16) + "x", "x", true},
      {"with a private leader", "\x1b[?" + semicolons + "hok", "ok", false},
  };
  for (const TArgumentsCase& c : cases) {
    for (const qsizetype block : {qsizetype(1), qsizetype(7), c.bytes.size()}) {
      for (const bool fast : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block) +
                     (fast ? ", fast road" : ", libvterm alone"));
        if (block == 1 && c.bytes.size() > 4096) {
          continue;  // a byte a block is the same as 7 for the guard, and slow
        }
        TTerminalScreen screen;
        screen.SetFastPath(fast);
        screen.Resize(4, 20);
        screen.FeedUtf8("\r\n\r\n\r\n");
        for (const QByteArray& piece : Blocks(c.bytes, block)) {
          screen.FeedUtf8(piece);
        }
        const std::size_t bottom = screen.ScrollbackSize() + 3;
        EXPECT_EQ(screen.LineText(bottom), c.bottom);
        const std::vector<TTermCell> cells = screen.Line(bottom);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells[0].fg, c.red ? red : plain);
      }
    }
  }
}

}  // namespace
