// The terminal screen's fast road for plain text against libvterm alone: the same bytes through both, fed
// whole and cut at every block boundary, must leave the same scrollback and screen cell by cell (character,
// colours, attributes, width), the same cursor, the same answers and bells; and what arrives after them
// (a combining mark, a character, a cursor position query) must land the same, so nothing the fast road
// set up differs from what libvterm would hold.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <memory>
#include <string>
#include <vector>

#include "TerminalScreen.h"

namespace {

// One terminal screen together with what it has signalled so far. NewScreen keeps it on the heap
// because its signal handlers hold the object's address; a copy or move of the struct itself would
// leave them writing to the old place.
struct TObserved {
  std::unique_ptr<TTerminalScreen> screen;
  QByteArray answers;
  int bells = 0;
};

// Builds an empty screen of the given size, with its road chosen before the first byte. Both
// signals are connected before anything is fed, so the record covers the whole input and not just
// a part of it.
std::unique_ptr<TObserved> NewScreen(int rows, int columns, bool fast) {
  auto seen = std::make_unique<TObserved>();
  seen->screen = std::make_unique<TTerminalScreen>();
  seen->screen->SetFastPath(fast);
  seen->screen->Resize(rows, columns);
  // The handlers take the plain pointer, which stays right when the unique_ptr is returned, since
  // only the pointer moves and not the object. The connections end with the screen, which the same
  // object owns.
  TObserved* raw = seen.get();
  QObject::connect(raw->screen.get(), &TTerminalScreen::Answer,
                   [raw](const QByteArray& bytes) { raw->answers += bytes; });
  QObject::connect(raw->screen.get(), &TTerminalScreen::Bell, [raw] { ++raw->bells; });
  return seen;
}

// The first difference between the two, or an empty string.
std::string Difference(const TObserved& fast, const TObserved& plain) {
  // From here on a is the fast road and b is libvterm alone, the reference. The messages keep that
  // order: the fast road's value first, libvterm's second.
  const TTerminalScreen& a = *fast.screen;
  const TTerminalScreen& b = *plain.screen;
  // Checked before any line is read, because a line number means the same line in both screens
  // only if their scrollbacks are equally long. The dropped count matters once the scrollback is
  // full: two screens may then hold equally many lines and yet have lost different numbers of
  // them.
  if (a.ScrollbackSize() != b.ScrollbackSize() || a.Dropped() != b.Dropped()) {
    return "scrollback " + std::to_string(a.ScrollbackSize()) + "+" + std::to_string(a.Dropped()) +
           " lines, libvterm " + std::to_string(b.ScrollbackSize()) + "+" + std::to_string(b.Dropped());
  }
  for (std::size_t line = 0; line < b.LineCount(); ++line) {
    const std::vector<TTermCell> x = a.Line(line);
    const std::vector<TTermCell> y = b.Line(line);
    const std::string where =
        "line " + std::to_string(line) + " (\"" + b.LineText(line).toStdString() + "\")";
    // The loop below indexes both rows by the length of the first, so rows of unequal length have
    // to be reported here.
    if (x.size() != y.size()) {
      return where + ": " + std::to_string(x.size()) + " cells, libvterm " + std::to_string(y.size()) +
             " (\"" + a.LineText(line).toStdString() + "\")";
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (x[i].ch != y[i].ch || x[i].fg != y[i].fg || x[i].bg != y[i].bg || x[i].flags != y[i].flags ||
          x[i].width != y[i].width) {
        return where + ", cell " + std::to_string(i) + " differs (\"" + a.LineText(line).toStdString() +
               "\")";
      }
    }
  }
  // Equal positions do not prove equal cursors: after a full row the cursor stands in the last
  // column whether or not a wrap is pending. Compare feeds kAfter to bring that out.
  if (a.CursorRow() != b.CursorRow() || a.CursorColumn() != b.CursorColumn()) {
    return "cursor at " + std::to_string(a.CursorRow()) + "," + std::to_string(a.CursorColumn()) +
           ", libvterm " + std::to_string(b.CursorRow()) + "," + std::to_string(b.CursorColumn());
  }
  if (a.CursorVisible() != b.CursorVisible() || a.AltScreen() != b.AltScreen()) {
    return "cursor shown or alternate screen";
  }
  // The answers are joined over all blocks, so their bytes and order are compared, but not the
  // block in which each was sent.
  if (fast.answers != plain.answers) {
    return "answers " + fast.answers.toStdString() + ", libvterm " + plain.answers.toStdString();
  }
  if (fast.bells != plain.bells) {
    return std::to_string(fast.bells) + " bells, libvterm " + std::to_string(plain.bells);
  }
  // Empty means equal. Compare relies on this to decide whether to go on to its second check.
  return {};
}

// After the input: a combining acute (joins the last character if the cursor has not moved since), a
// letter (lands past the last column or not), a cursor position query.
const QByteArray kAfter = "\xcc\x81Q\x1b[6n";

// One input and the screen it is fed to. A false takesFastRoad only drops the demand that the fast
// road was used; it does not forbid it, and the comparison is made either way.
struct TCase {
  const char* name;
  int rows;
  int columns;
  QByteArray input;
  bool takesFastRoad;  // the fast road must have been taken (else the comparison would prove nothing)
};

// Joins line(0) to line(count - 1). Each call is made before this returns, so a lambda may borrow
// a local of its caller, as the ones using `wide` do. A count of 0 gives no bytes.
QByteArray Repeat(int count, const std::function<QByteArray(int)>& line) {
  QByteArray text;
  for (int i = 0; i < count; ++i) {
    text += line(i);
  }
  return text;
}

// Decimal digits as a QByteArray, so that adding a string literal on either side joins bytes.
QByteArray Num(int i) {
  return QByteArray::number(i);
}

// Most screens here are four to six rows high, so a few dozen lines scroll them many times over
// and the comparison covers the scrollback as well as the screen.
std::vector<TCase> Cases() {
  // Each character is three bytes in UTF-8, so left(3 * n) keeps n whole characters and left(15)
  // keeps five, ten columns. On the 11-column screen, i = 7 gives two dashes and all eight
  // characters: four fit, up to column 10, and the fifth needs two columns where one is left, so
  // it has to wrap.
  const QByteArray wide = "中文字符测试终端";  // eight characters two columns wide
  return {
      {"seq, line feeds alone (a staircase that wraps)", 4, 12,
       Repeat(120, [](int i) { return Num(i + 1) + "\n"; }), true},
      {"seq with CR LF", 5, 16, Repeat(90, [](int i) { return Num(i + 1) + "\r\n"; }), true},
      {"log lines with colours on every line", 4, 40,
       Repeat(40,
              [](int i) {
                // The visible text is at most 31 columns of the 40, as in "[1001] INFO sensor 1:
                // value=919" for i = 1. No line wraps, so this case is about the colour changes
                // within a line.
                return "[" + Num(1000 + i) + "] \x1b[32mINFO\x1b[0m sensor " + Num(i % 7) +
                       ": value=" + Num(i * 7919 % 1000) + "\r\n";
              }),
       true},
      {"a colour set before carries onto plain lines", 4, 20,
       "\x1b[1;31mred from here\r\n" + Repeat(30, [](int i) { return "plain " + Num(i) + "\r\n"; }), true},
      {"background colour fills the lines that scroll in", 4, 20,
       "\x1b[44m" + Repeat(20, [](int i) { return "blue " + Num(i) + "\r\n"; }) + "\x1b[0m" +
           Repeat(20, [](int i) { return "back " + Num(i) + "\r\n"; }),
       true},
      {"256 colours, true colour, bold, underline, italic, strike, inverse", 4, 24,
       Repeat(24,
              [](int i) {
                // The colour index runs 0, 13, 26 and so on up to 247 at i = 19, then starts over
                // at 4, so it passes through the basic colours, the cube and the greys. The
                // attributes pile up from A to F, each letter adding to those before it, until the
                // reset.
                return "\x1b[38;5;" + Num(i * 13 % 256) + "mA\x1b[48;2;" + Num(i) +
                       ";20;30mB\x1b[1mC\x1b[4mD" +
                       "\x1b[3;9mE\x1b[7mF\x1b[0m \x1b[4:3mG\x1b[24;1;34mH\x1b[m\r\n";
              }),
       true},
      {"lines longer than the width wrap", 4, 10,
       Repeat(30, [](int i) { return QByteArray(8 + i % 25, static_cast<char>('a' + i % 26)) + "\r\n"; }),
       true},
      {"lines exactly the width, then CR LF or LF", 4, 10,
       Repeat(
           30,
           [](int i) { return QByteArray(10, static_cast<char>('A' + i % 26)) + (i % 2 ? "\r\n" : "\n"); }),
       true},
      {"wide characters at every column, some cut by the edge", 4, 11,
       Repeat(40, [&](int i) { return QByteArray(i % 5, '-') + wide.left(3 * (1 + i % 8)) + "\r\n"; }), true},
      {"wide characters filling the line to the last column", 4, 10,
       Repeat(30, [&](int i) { return QByteArray(i % 2, '.') + wide + (i % 3 ? "\n" : "\r\n"); }), true},
      {"a wide character in the last two columns, then LF and BS", 4, 10,
       Repeat(40, [&](int i) { return wide.left(15) + "\n" + (i % 2 ? "\b\bX" : "\tY") + "\r\n"; }), true},
      {"tabs, near the edge too", 4, 20,
       Repeat(60, [](int i) { return QByteArray(i % 21, 'x') + "\ty\t\tz" + (i % 3 ? "\r\n" : "\t\n"); }),
       true},
      {"carriage return and backspace overwrite", 4, 16,
       Repeat(40, [](int i) { return "abcdefgh" + Num(i) + "\rXY\b\bZ\b\b\b\bq\r\n"; }), true},
      {"backspace after a full line and at the first column", 4, 8,
       Repeat(40, [](int i) { return "\b\b" + QByteArray(8, static_cast<char>('k' + i % 5)) + "\b!\r\n"; }),
       true},
      {"BEL, NUL, DEL and VT, FF among the lines", 4, 16,
       Repeat(40,
              [](int i) {
                // The length 4 is needed because the bytes contain a NUL, at which a plain literal
                // would end: DEL, NUL, '-' and CR. The CR returns to the first column, and VT or
                // FF then does the line feed.
                return "ring" + Num(i) + (i % 3 ? "\a" : "") + QByteArray("\x7f\x00-\r", 4) +
                       (i % 2 ? "\x0b" : "\x0c");
              }),
       true},
      {"other sequences between the runs", 4, 20,
       Repeat(30, [](int i) { return "line " + Num(i) + "\r\n"; }) +
           "\x1b[2A\x1b[Kup\x1b]0;title\x07\x1b[5;3H" +
           Repeat(30, [](int i) { return "more " + Num(i) + "\r\n"; }) + "\x1b[2J\x1b[H" +
           Repeat(30, [](int i) { return "after clear " + Num(i) + "\r\n"; }),
       true},
      {"the alternate screen in the middle", 4, 20,
       Repeat(20, [](int i) { return "main " + Num(i) + "\r\n"; }) + "\x1b[?1049h\x1b[H" +
           Repeat(20, [](int i) { return "alt " + Num(i) + "\r\n"; }) + "\x1b[?1049l" +
           Repeat(20, [](int i) { return "back " + Num(i) + "\r\n"; }),
       true},
      {"insert mode", 4, 20,
       Repeat(10, [](int i) { return "x " + Num(i) + "\r\n"; }) + "\x1b[4h" +
           Repeat(30, [](int i) { return "insert " + Num(i) + "\rAB\r\n"; }),
       false},
      {"new-line mode", 4, 20,
       Repeat(10, [](int i) { return "x " + Num(i) + "\r\n"; }) + "\x1b[20h" +
           Repeat(30, [](int i) { return "newline " + Num(i) + "\n"; }),
       false},
      {"autowrap off", 4, 10,
       "\x1b[?7l" + Repeat(30, [](int i) { return "no wrap at all here " + Num(i) + "\r\n"; }) + "\x1b[?7h" +
           Repeat(30, [](int i) { return "wraps again here " + Num(i) + "\r\n"; }),
       true},
      {"a scrolling region", 6, 20,
       "\x1b[2;5r\x1b[5;1H" + Repeat(30, [](int i) { return "region " + Num(i) + "\r\n"; }) +
           "\x1b[r\x1b[6;1H" + Repeat(30, [](int i) { return "whole " + Num(i) + "\r\n"; }),
       true},
      {"left and right margins", 4, 20,
       "\x1b[?69h\x1b[3;12s\x1b[4;3H" + Repeat(30, [](int i) { return "margin " + Num(i) + "\r\n"; }) +
           "\x1b[?69l" + Repeat(30, [](int i) { return "whole " + Num(i) + "\r\n"; }),
       true},
      {"line drawing and shifted character sets", 4, 20,
       "\x1b(0" + Repeat(20, [](int i) { return "lqqk x " + Num(i) + "\r\n"; }) + "\x1b(B\x1b)0\x0e" +
           Repeat(20, [](int i) { return "shifted qq " + Num(i) + "\r\n"; }) + "\x0f\x1bN" +
           Repeat(20, [](int i) { return "plain again " + Num(i) + "\r\n"; }),
       true},
      {"tab stops set and cleared", 4, 20,
       "\x1b[3g\x1b[5G\x1bH" + Repeat(30, [](int i) { return "\t" + Num(i) + "\t.\r\n"; }) +
           "\x1b"
           "c" +
           Repeat(30, [](int i) { return "\t" + Num(i) + "\t.\r\n"; }),
       true},
      {"reverse video screen", 4, 20,
       "\x1b[?5h" + Repeat(30, [](int i) { return "reverse \x1b[7mboth\x1b[0m " + Num(i) + "\r\n"; }), true},
      {"a double-width line on the bottom row", 4, 20,
       Repeat(10, [](int i) { return "x " + Num(i) + "\r\n"; }) + "\x1b#6" +
           Repeat(30, [](int i) { return "wide line " + Num(i) + "\r\n"; }),
       false},
      {"combining marks and C1 characters in the text", 4, 20,
       Repeat(30, [](int i) { return "cafe\xcc\x81 " + Num(i) + (i % 4 ? "\r\n" : "\xc2\x85\r\n"); }), false},
      {"a C1 character, which libvterm moves the cursor back for (left of the first column, too)", 4, 12,
       Repeat(12,
              [](int i) {
                // On odd i the CR puts the cursor in the first column just before the second C1
                // character, which is the case of moving left of it. The count constructor keeps
                // the one to three NULs that follow. The twelve numbered lines then push this text
                // off the four rows into the scrollback.
                return Num(i) + "\xef\xbf\xbd\xc2\x80" + (i % 2 ? "\r" : "") + "\xc2\x80" +
                       QByteArray(1 + i % 3, '\0') + " a\n" + Repeat(12, [](int j) { return Num(j) + "\n"; });
              }),
       true},
      {"text, then only line feeds (the last character is early)", 4, 12,
       "\r\n\r\n\r\nlast letter e" + QByteArray(30, '\n'), false},
      {"long SGR and SGR with many arguments", 4, 20,
       Repeat(30,
              [](int i) {
                // Fifteen fixed arguments and the colour make 16, exactly what libvterm has room
                // for. The colour comes last, so it would be the one lost if either road stopped
                // an argument early.
                return "\x1b[1;2;3;4;5;6;7;8;9;21;22;23;24;25;27;" + Num(30 + i % 8) + "mX " + Num(i) +
                       "\r\n";
              }),
       true},
      {"a wide screen and a long flood", 24, 80, Repeat(1500, [](int i) { return Num(i + 1) + "\n"; }), true},
  };
}

// Feeds the bytes from `from` up to but not including `to` as one block. It needs 0 <= from <= to
// <= size; equal ends give an empty block.
void Feed(TTerminalScreen& screen, const QByteArray& bytes, qsizetype from, qsizetype to) {
  screen.FeedUtf8(QByteArrayView(bytes).sliced(from, to - from));
}

// Whether a cut at this place leaves every UTF-8 character whole. Continuation bytes are 10xxxxxx:
// in 中 (e4 b8 ad) a cut before e4 is allowed, before b8 or ad it is not. The end counts as a start
// and is tested first, so no byte is read there. Cuts inside an escape sequence, or between a
// letter and its combining mark, are allowed and wanted.
bool CharacterStart(const QByteArray& bytes, qsizetype at) {
  return at == bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xc0) != 0x80;
}

// Feeds the input to two new screens, cut at `cuts`, and returns the first difference or an empty
// string. The cuts must be in rising order and within the input; no cuts means one block. New
// screens for each call keep modes, colours and scrollback of one run out of the next.
std::string Compare(const TCase& c, const std::vector<qsizetype>& cuts, bool* tookFastRoad = nullptr) {
  auto plain = NewScreen(c.rows, c.columns, false);
  auto fast = NewScreen(c.rows, c.columns, true);
  // Both in the same blocks: a bell is reported once a block.
  qsizetype at = 0;
  for (const qsizetype cut : cuts) {
    Feed(*plain->screen, c.input, at, cut);
    Feed(*fast->screen, c.input, at, cut);
    at = cut;
  }
  Feed(*plain->screen, c.input, at, c.input.size());
  Feed(*fast->screen, c.input, at, c.input.size());
  // Read before kAfter is fed, so it tells about the input alone.
  if (tookFastRoad != nullptr) {
    *tookFastRoad = fast->screen->FastLines() > 0;
  }
  // Compared once before kAfter, so a difference the input itself caused is reported as such and
  // is not mixed with what the extra bytes do.
  std::string difference = Difference(*fast, *plain);
  if (!difference.empty()) {
    return difference;
  }
  // Brings out state that the cells and the cursor do not show. After ten letters on a 10-column
  // row, Q goes to the next row if a wrap is pending and overwrites the tenth letter if not. The
  // query's reply then joins the answers, so the second comparison covers it too.
  plain->screen->FeedUtf8(kAfter);
  fast->screen->FeedUtf8(kAfter);
  difference = Difference(*fast, *plain);
  return difference.empty() ? difference : "after the input: " + difference;
}

// EXPECT lets the remaining cases run after a failure, so one run names every case that differs.
TEST(TerminalPlainRun, GivesWhatLibvtermGivesFedWhole) {
  for (const TCase& c : Cases()) {
    bool took = false;
    EXPECT_EQ(Compare(c, {}, &took), "") << c.name;
    // Where the fast road is not known, the screen set to it has no duty to use it; the comparison
    // above still has to hold.
    if (c.takesFastRoad && TTerminalScreen::FastPathKnown()) {
      EXPECT_TRUE(took) << c.name << ": the fast road was not taken";
    }
  }
}

// Two blocks per run, one run per cut, so a sequence, a CR LF or a full row is split at each of
// its places in turn. The first difference ends the test.
TEST(TerminalPlainRun, GivesWhatLibvtermGivesCutAtEveryBlockBoundary) {
  for (const TCase& c : Cases()) {
    // Every boundary between characters on the small screens; on the wide one, where libvterm alone is
    // slow, every 151st.
    const qsizetype step = c.rows > 10 ? 151 : 1;
    // The cuts at 0 and at the end are left out, since they would repeat the whole feed. Each cut
    // feeds the entire input again to both screens, so the cost grows with the square of its
    // length; the flood of 6393 bytes gets 43 cuts with the step of 151.
    for (qsizetype cut = 1; cut < c.input.size(); cut += step) {
      if (!CharacterStart(c.input, cut)) {
        continue;
      }
      const std::string difference = Compare(c, {cut});
      ASSERT_EQ(difference, "") << c.name << ", cut at byte " << cut;
    }
  }
}

// Many cuts in one run, where state has to survive from block to block and not just across a
// single boundary. With size 1 an escape sequence arrives one byte at a time.
TEST(TerminalPlainRun, GivesWhatLibvtermGivesInSmallBlocks) {
  for (const TCase& c : Cases()) {
    for (const qsizetype size : {1, 2, 3, 5, 16, 61}) {
      std::vector<qsizetype> cuts;
      // The next cut is counted from where the last one ended up, so blocks have at least `size`
      // bytes and sometimes more: with size 1, a cut falling inside 中 moves to its end and the
      // block has three bytes.
      for (qsizetype at = size; at < c.input.size(); at += size) {
        while (at < c.input.size() && !CharacterStart(c.input, at)) {
          ++at;
        }
        // If the skip ran to the end, this cut equals the input's size and the last block in
        // Compare is simply empty.
        cuts.push_back(at);
      }
      ASSERT_EQ(Compare(c, cuts), "") << c.name << ", blocks of " << size;
    }
  }
}

// Random mixtures of the pieces above, each compared fed whole and cut at random places.
TEST(TerminalPlainRun, GivesWhatLibvtermGivesForRandomMixtures) {
  // The order matters: the first twelve, up to and including the red colour, are the plain pool
  // that the loop below draws from by index. A new control sequence belongs after them, or it
  // becomes part of the plain text. The final reset is written as two literals because "\x1bc"
  // would be read as one hex escape.
  const std::vector<QByteArray> pieces = {
      "a",
      "bc",
      "0123456789",
      "\r\n",
      "\n",
      "\r",
      "\b",
      "\t",
      "\a",
      "中",
      "文字",
      "\x1b[31m",
      "\x1b[0m",
      "\x1b[44m",
      "\x1b[7m",
      "\x1b[1;4m",
      "\x0b",
      "\xcc\x81",
      "\x1b[A",
      "\x1b[K",
      "\x1b[3;5H",
      "\x1b]0;t\x07",
      "\x1b[4h",
      "\x1b[4l",
      "\x1b(0",
      "\x1b(B",
      "\x1b[?7l",
      "\x1b[?7h",
      "\x1b[2;3r",
      "\x1b[r",
      "\x1b[6n",
      "\x1b"
      "c",
  };
  // A fixed seed gives the same rounds on every run, so a failing round number can be found again.
  // All draws share this generator: adding or reordering one changes everything after it.
  QRandomGenerator random(20261216);
  constexpr int kRounds = 600;
  int took = 0;
  for (int round = 0; round < kRounds; ++round) {
    QByteArray input;
    // 200 to 799 pieces, as the bound itself is excluded.
    const int count = 200 + static_cast<int>(random.bounded(600));
    // Mostly plain text and line feeds, now and then anything: in half the rounds often, in the other
    // half seldom (long runs).
    const int plain = round % 2 ? 85 : 98;
    for (int i = 0; i < count; ++i) {
      // The rest of the draws take from all 32 pieces, the plain ones included. So the 20 others
      // come up in about 9 of 100 draws in the odd rounds (15 x 20 / 32) and in little more than 1
      // of 100 in the even ones.
      const int pick = static_cast<int>(random.bounded(100));
      const auto index = pick < plain
                             ? static_cast<qsizetype>(random.bounded(12))
                             : static_cast<qsizetype>(random.bounded(static_cast<int>(pieces.size())));
      input += pieces[static_cast<std::size_t>(index)];
    }
    // 3 to 6 rows and 8 to 27 columns, so even the smallest screen holds row 3, column 5 of the
    // cursor move and the region of rows 2 to 3. The flag is false because single rounds need not
    // take the fast road; they are counted instead.
    const TCase c{"random", 3 + static_cast<int>(random.bounded(4)), 8 + static_cast<int>(random.bounded(20)),
                  input, false};
    std::vector<qsizetype> cuts;
    // Blocks of 1 to 400 bytes, stretched to the next character start. The loop ends from inside,
    // before a cut at or past the end is stored.
    for (qsizetype at = 0;;) {
      at += 1 + static_cast<qsizetype>(random.bounded(400));
      while (at < input.size() && !CharacterStart(input, at)) {
        ++at;
      }
      if (at >= input.size()) {
        break;
      }
      cuts.push_back(at);
    }
    bool fast = false;
    // The input is printed percent-encoded, so its control bytes can be read in the message and do
    // not act on the terminal showing it.
    ASSERT_EQ(Compare(c, {}, &fast), "") << "round " << round << ", " << c.rows << "x" << c.columns << ": "
                                         << input.toPercentEncoding().toStdString();
    ASSERT_EQ(Compare(c, cuts), "") << "round " << round << ", " << c.rows << "x" << c.columns
                                    << ", cut: " << input.toPercentEncoding().toStdString();
    // Counts the run fed whole; the cut run does not report its road.
    took += fast ? 1 : 0;
  }
  if (TTerminalScreen::FastPathKnown()) {
    // More than 200 of the 600 rounds. Without this the test would still pass if the fast road
    // were hardly used, with libvterm compared to itself.
    EXPECT_GT(took, kRounds / 3) << "rounds that took the fast road";
  }
}

}  // namespace
