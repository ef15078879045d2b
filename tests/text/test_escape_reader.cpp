// Escape sequences in received text as the log view reads them: styles from SGR, every other sequence
// hidden, backspace applied within the line, sequences cut between pieces held.
#include <gtest/gtest.h>

#include <QStringList>
#include <random>
#include <vector>

#include "EscapeReader.h"

namespace {

using K = TTermColour::TKind;

// The shown text with each change of style written in as {fg/bg/flags}, so that tables can say both at
// once: "{1/0/0}red{-}" is "red" in indexed colour 1, then plain.
QString Describe(const TShownText& shown) {
  const auto colour = [](const TTermColour& c) -> QString {
    switch (c.kind) {
      case K::Default:
        return QStringLiteral("-");
      case K::Indexed:
        return QString::number(c.value);
      case K::Rgb:
        return QStringLiteral("#%1").arg(c.value, 6, 16, QLatin1Char('0'));
    }
    return {};
  };
  QString out;
  std::size_t run = 0;
  for (qsizetype i = 0; i <= shown.text.size(); ++i) {
    while (run < shown.runs.size() && shown.runs[run].from == static_cast<std::uint32_t>(i)) {
      const TTextStyle& s = shown.runs[run].style;
      out += s.Plain()
                 ? QStringLiteral("{-}")
                 : QStringLiteral("{%1/%2/%3}").arg(colour(s.foreground), colour(s.background)).arg(s.flags);
      ++run;
    }
    if (i < shown.text.size()) {
      out += shown.text[i];
    }
  }
  return out;
}

QString Read(const QString& text) {
  TEscapeReader reader;
  return Describe(reader.Read(text));
}

TEST(EscapeReader, SgrColoursBecomeStyles) {
  const struct {
    QString in;
    QString shown;
  } cases[] = {
      {"\x1b[31mred\x1b[0m", "{1/-/0}red"},  // the reset leaves no run behind: nothing follows it
      {"a\x1b[31mred\x1b[0mb", "a{1/-/0}red{-}b"},
      {"\x1b[1;32mok\x1b[m.", "{2/-/1}ok{-}."},
      {"\x1b[91;44mX", "{9/4/0}X"},
      {"\x1b[97;107mX", "{15/15/0}X"},
      {"\x1b[38;5;208mX", "{208/-/0}X"},
      {"\x1b[48;5;17mX", "{-/17/0}X"},
      {"\x1b[38;2;255;128;0mX", "{#ff8000/-/0}X"},
      {"\x1b[38:2::1:2:3mX", "{#010203/-/0}X"},  // colon form with the colour space left empty
      {"\x1b[38:2:1:2:3mX", "{#010203/-/0}X"},   // colon form without it
      {"\x1b[38:5:9mX", "{9/-/0}X"},
      {"\x1b[4mu\x1b[24mv", "{-/-/2}u{-}v"},
      {"\x1b[4:0mu", "u"},
      {"\x1b[7mi\x1b[27mj", "{-/-/4}i{-}j"},
      {"\x1b[1mb\x1b[22mc", "{-/-/1}b{-}c"},
      {"\x1b[31;39mX", "X"},
      {"\x1b[41;49mX", "X"},
      {"\x1b[31m\x1b[32mX", "{2/-/0}X"},  // only the style a character is drawn in makes a run
      {"\x1b[38;5;300mX", "X"},           // out of range: ignored
      {"\x1b[38;2;1;2mX", "X"},           // incomplete
      {"\x1b[38;5mX", "X"},
      {"\x1b[38;2;1;2;3;1mX", "{#010203/-/1}X"},  // what follows the colour is read on
      {"\x1b[?31mX", "X"},                        // a private marker: not SGR
      {"\x1b[31 mX", "X"},                        // an intermediate: not SGR
      {"\x1b[;31mX", "{1/-/0}X"},                 // an empty parameter is 0
      {"\x1b[99999999999mX", "X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.in), c.shown) << c.in.toStdString();
  }
}

TEST(EscapeReader, OtherSequencesAreHidden) {
  const struct {
    QString in;
    QString shown;
  } cases[] = {
      {"\x1b[?2004hbash$ \x1b[?2004l", "bash$ "},  // bracketed paste on and off
      {"\x1b[200~pasted\x1b[201~", "pasted"},      // bracketed paste's markers
      {"\x1b[2J\x1b[H\x1b[1;1Htop", "top"},        // erase and cursor moves
      {"a\x1b[Kb\x1b[3Cc", "abc"},
      {"\x1b]0;user@host: ~\x07$ ", "$ "},                   // window title, ended by BEL
      {"\x1b]8;;http://x\x1b\\link\x1b]8;;\x1b\\", "link"},  // hyperlink, ended by ST
      {"\x1bP+q544e\x1b\\ok", "ok"},                         // DCS
      {"\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\ok", "ok"},
      {"\x1b(B\x1b)0\x1b#8ok", "ok"},  // charsets and alignment: ESC, intermediate, final
      {"\x1b"
       "7\x1b"
       "8\x1b=\x1b>\x1bMok",
       "ok"},  // two-character sequences
      {"\x1b[1\x18"
       "ab",
       "ab"},  // CAN ends a sequence unread
      {"\x1b[1\x1a"
       "ab",
       "ab"},                                // SUB too
      {"\x1b[12\x1b[31mX", "{1/-/0}X"},      // ESC inside a sequence starts another
      {"\x1b[1\r\n2m", "\r\n"},              // a control inside CSI acts; CSI goes on
      {"\x1b]0;title\r\nnext", "\r\nnext"},  // a string ends at a line break, kept
      {"\x1b]0;title\nnext", "\nnext"},
      {"\x1b\x1b[mok", "ok"},
      {QStringLiteral("\x1b中"), QStringLiteral("中")},  // not a sequence: the character is text
      {QStringLiteral("\x1b[1中"), QStringLiteral("中")},
      {"\x1b\x7f"
       "a",
       ""},  // DEL is ignored inside; 'a' ends the ESC
      {"tab\there", "tab\there"},
      {QStringLiteral("\x07bell"), QStringLiteral("\x07bell")},  // BEL outside a string is text
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.in), c.shown) << c.in.toStdString();
  }
}

TEST(EscapeReader, BackspaceErasesWithinTheLine) {
  const struct {
    QString in;
    QString shown;
    int left;
  } cases[] = {
      {"abc\b", "ab", 0},
      {"abc\b\bX", "aX", 0},
      {"\b\bab", "ab", 2},  // nothing of the piece before them
      {"a\b\b", "", 1},
      {"ab\r\n\bc", "ab\r\nc", 0},  // a line break is never taken back
      {"ab\r\bc", "ab\rc", 0},
      {QStringLiteral("x中\b"), "x", 0},
      {QStringLiteral("x\U0001F600\b"), "x", 0},  // a surrogate pair is one character
      {"2 \b\b\b1 ", "1 ", 1},                    // U-Boot's countdown
      {"\x1b[31mab\b\x1b[0mc", "{1/-/0}a{-}c", 0},
      {"\x1b[31ma\b\x1b[0mc", "c", 0},  // a run with nothing left in it goes
      {"\x1b[1\bm", "", 1},             // inside a sequence too
  };
  for (const auto& c : cases) {
    TEscapeReader reader;
    const TShownText shown = reader.Read(c.in);
    EXPECT_EQ(Describe(shown), c.shown) << c.in.toStdString();
    EXPECT_EQ(shown.backspacesLeft, c.left) << c.in.toStdString();
    EXPECT_TRUE(shown.changed);
  }
}

TEST(EscapeReader, StateCarriesAcrossPieces) {
  const struct {
    QStringList pieces;
    QStringList shown;
  } cases[] = {
      {{"a\x1b", "[31mb"}, {"a", "{1/-/0}b"}},
      {{"a\x1b[3", "1mb\x1b[", "0mc"}, {"a", "{1/-/0}b", "c"}},
      {{"\x1b[31m", "red", "still"}, {"", "{1/-/0}red", "{1/-/0}still"}},  // a colour holds across blocks
      {{"\x1b]0;ti", "tle\x07ok"}, {"", "ok"}},
      {{"\x1b]0;ti\x1b", "\\ok"}, {"", "ok"}},
      {{"\x1b[38;2;1", ";2;3mX"}, {"", "{#010203/-/0}X"}},
  };
  for (const auto& c : cases) {
    TEscapeReader reader;
    QStringList shown;
    for (const QString& piece : c.pieces) {
      shown.append(Describe(reader.Read(piece)));
    }
    EXPECT_EQ(shown, c.shown) << c.pieces.join(u'|').toStdString();
  }
}

TEST(EscapeReader, PlainTextComesThroughUnchanged) {
  TEscapeReader reader;
  const TShownText shown = reader.Read(QStringLiteral("plain 中文 text\r\n"));
  EXPECT_FALSE(shown.changed);
  EXPECT_TRUE(shown.runs.empty());
  EXPECT_EQ(shown.text, QStringLiteral("plain 中文 text\r\n"));
}

TEST(EscapeReader, ResetForgetsSequenceAndStyle) {
  TEscapeReader reader;
  reader.Read(QStringLiteral("\x1b[31mx\x1b["));
  reader.Reset();
  EXPECT_TRUE(reader.Style().Plain());
  EXPECT_EQ(Describe(reader.Read(QStringLiteral("31mok"))), QStringLiteral("31mok"));
}

TEST(EscapeReader, OverlongSequencesHideNoMoreThanTheirBound) {
  TEscapeReader csi;
  const QString digits(TEscapeReader::kMaxCsi + 10, u'1');
  EXPECT_EQ(csi.Read(QStringLiteral("\x1b[") + digits + QStringLiteral("mtext")).text,
            QString(9, u'1') + QStringLiteral("mtext"));
  TEscapeReader osc;
  const QString title(TEscapeReader::kMaxString + 5, u't');
  EXPECT_EQ(osc.Read(QStringLiteral("\x1b]0;") + title).text.size(), 7);  // "0;" counts toward the bound
}

TEST(EscapeReader, XtermPalette) {
  EXPECT_EQ(XtermRgb(1), 0xCD0000u);
  EXPECT_EQ(XtermRgb(9), 0xFF0000u);
  EXPECT_EQ(XtermRgb(16), 0x000000u);
  EXPECT_EQ(XtermRgb(196), 0xFF0000u);
  EXPECT_EQ(XtermRgb(231), 0xFFFFFFu);
  EXPECT_EQ(XtermRgb(232), 0x080808u);
  EXPECT_EQ(XtermRgb(255), 0xEEEEEEu);
}

// Any split of a stream into pieces shows the same text as the stream read whole (backspaces aside, which
// act on what each piece shows), and runs rise.
TEST(EscapeReader, SplittingTheStreamChangesNothing) {
  const QString stream = QStringLiteral(
      "\x1b[?2004h\x1b]0;host\x07$ ls --color\r\n\x1b[0m\x1b[01;34mdir\x1b[0m  \x1b[01;32mrun.sh\x1b[0m\r\n"
      "\x1b[38;2;10;20;30m中文\x1b[m\x1bP1$r\x1b\\end\x1b(B");
  TEscapeReader whole;
  const TShownText all = whole.Read(stream);
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    TEscapeReader reader;
    QString joined;
    for (qsizetype at = 0; at < stream.size();) {
      const qsizetype size = std::min<qsizetype>(1 + random() % 7, stream.size() - at);
      const TShownText piece = reader.Read(QStringView(stream).sliced(at, size));
      for (std::size_t r = 1; r < piece.runs.size(); ++r) {
        EXPECT_LT(piece.runs[r - 1].from, piece.runs[r].from);
      }
      joined += piece.text;
      at += size;
    }
    ASSERT_EQ(joined, all.text);
  }
}

}  // namespace
