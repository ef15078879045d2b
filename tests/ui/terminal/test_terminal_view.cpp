// The terminal view in the real window, a pseudo-terminal playing the board: it takes the receive area's
// place when chosen, reads what arrives as a VT terminal (colours, blinking, backspace, the alternate screen,
// bracketed paste), keeps a bounded scrollback, answers the board's queries, and sends keys straight down
// the line without echo lines, counted like any send.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <thread>

#include "ChoiceMenu.h"
#include "EncodingMenu.h"
#include "StatusItem.h"
#include "TerminalFixture.h"
#include "TerminalMenu.h"
#include "TerminalView.h"
#include "ViewMenu.h"

#include <unistd.h>

namespace {

class TerminalView : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    window->TerminalChoice->ShowTerminal(true);
    Open(pty);
  }
  void TearDown() override {
    window->TerminalChoice->ShowTerminal(false);  // remembered: leave it as it was
    TerminalTest::TearDown();
  }

  TTerminalView& View() { return *window->Terminal; }
  const TTerminalScreen& Screen() { return window->Terminal->Screen(); }

  // Plays the board and waits until the view has drawn what arrived.
  void Board(const QByteArray& bytes) {
    Receive(pty, bytes);  // the screen takes each block as the window counts it
  }

  // What the board has been sent since the last look: `count` bytes, read as they come while the window
  // runs.
  QByteArray Sent(qsizetype count) {
    QByteArray seen;
    WaitFor([&] {
      char buffer[65536];
      for (ssize_t n;
           seen.size() < count &&
           (n = ::read(pty.Master(), buffer, std::min<size_t>(sizeof buffer, count - seen.size()))) > 0;) {
        seen.append(buffer, n);
      }
      return seen.size() >= count;
    });
    return seen;
  }

  // Anything more on the line, without waiting for it.
  QByteArray Pending() {
    QByteArray seen;
    char buffer[256];
    for (ssize_t n; (n = ::read(pty.Master(), buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, n);
    }
    return seen;
  }

  TPty pty;
};

TEST_F(TerminalView, TakesTheReceiveAreasPlaceAndGivesItBack) {
  EXPECT_TRUE(window->Terminal->isVisible());
  EXPECT_FALSE(window->Memo1->isVisible());
  EXPECT_EQ(window->Terminal->geometry(), window->Memo1->geometry());
  EXPECT_EQ(window->TerminalChoice->Item->text(), QStringLiteral("终端"));
  window->resize(window->size() + QSize(120, 80));
  EXPECT_EQ(window->Terminal->geometry(), window->Memo1->geometry());
  // Remembered: a new window starts in the terminal view.
  {
    TFrmMain again;
    EXPECT_TRUE(again.TerminalShown());
  }
  FrmMain = window.get();  // the second window took the global and let it go
  window->TerminalChoice->ShowTerminal(false);
  EXPECT_FALSE(window->Terminal->isVisible());
  EXPECT_TRUE(window->Memo1->isVisible());
  EXPECT_EQ(window->TerminalChoice->Item->text(), QStringLiteral("日志"));
  {
    TFrmMain third;
    EXPECT_FALSE(third.TerminalShown());
  }
  FrmMain = window.get();
}

TEST_F(TerminalView, ReadsWhatArrivesAsATerminalAndCountsIt) {
  Board(
      "plain \x1b[31mred\x1b[0m \x1b[1;4mbold\x1b[0m \x1b[7minv\x1b[0m \x1b[38;5;82mc256\x1b[0m "
      "\x1b[38;2;16;32;240mtrue\x1b[0m\r\n");
  Board("abc\b\bX\r\n");
  Board("\x1b[?2004h$ ");
  ASSERT_TRUE(WaitFor([&] { return Screen().Text().contains(QStringLiteral("$")); }));
  const QStringList lines = Screen().Text().split(u'\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("plain red bold inv c256 true"));
  EXPECT_EQ(lines[1], QStringLiteral("aXc")) << "backspace moves the cursor back";
  EXPECT_EQ(lines[2], QStringLiteral("$")) << "bracketed paste mode is consumed, not shown";

  const std::vector<TTermCell> cells = Screen().Line(0);
  const TTermCell plain = cells[0];
  const TTermCell red = cells[6];
  EXPECT_EQ(plain.fg, TTerminalScreen::kDefaultForeground);
  EXPECT_GT(qRed(red.fg), 150);
  EXPECT_LT(qGreen(red.fg), 80);
  EXPECT_LT(qBlue(red.fg), 80);
  EXPECT_TRUE(cells[10].flags & TTermCell::Bold);
  EXPECT_TRUE(cells[10].flags & TTermCell::Underline);
  EXPECT_TRUE(cells[15].flags & TTermCell::Inverse);
  EXPECT_EQ(cells[19].fg, qRgb(0x5F, 0xFF, 0x00)) << "256-colour 82, xterm's cube";
  EXPECT_EQ(cells[24].fg, qRgb(16, 32, 240)) << "true colour";

  // Counting sees every byte; the log does not take them.
  EXPECT_EQ(window->RxCount, 110);
  EXPECT_TRUE(window->Memo1->Text().isEmpty());
}

TEST_F(TerminalView, WideCharactersTakeTwoCellsInTheChosenEncoding) {
  window->EncodingChoice->Choose(TEncoding::Gb18030);
  Board(QByteArray("\xd6\xd0\xce\xc4", 4) + "ok\r\n");
  ASSERT_TRUE(WaitFor([&] { return Screen().LineText(0) == QStringLiteral("中文ok"); }))
      << Screen().LineText(0).toStdString();
  const std::vector<TTermCell> cells = Screen().Line(0);
  EXPECT_EQ(cells[0].ch, U'中');
  EXPECT_EQ(cells[1].ch, TTermCell::kRightHalf);
  EXPECT_EQ(cells[4].ch, U'o');
  window->EncodingChoice->Choose(TEncoding::System);
}

TEST_F(TerminalView, TheAlternateScreenComesAndGoesAndLeavesTheMainScreenAsItWas) {
  Board("before\r\n");
  Board("\x1b[?1049h\x1b[H\x1b[2Jfull screen");
  ASSERT_TRUE(Screen().AltScreen());
  EXPECT_TRUE(Screen().ScreenText().startsWith(QStringLiteral("full screen")));
  EXPECT_FALSE(Screen().ScreenText().contains(QStringLiteral("before")));
  Board("\x1b[?1049l");
  EXPECT_FALSE(Screen().AltScreen());
  EXPECT_TRUE(Screen().ScreenText().startsWith(QStringLiteral("before")));
  EXPECT_FALSE(Screen().Text().contains(QStringLiteral("full screen")));
}

TEST_F(TerminalView, ScrollbackKeepsTenThousandLinesAndNoMore) {
  QByteArray flood;
  for (int i = 1; i <= 12000; ++i) {
    flood += "line " + QByteArray::number(i) + "\r\n";
  }
  Receive(pty, flood);
  ASSERT_TRUE(WaitFor([&] { return Screen().Dropped() > 0; }));
  EXPECT_EQ(Screen().ScrollbackSize(), TTerminalScreen::kScrollbackLines);
  const QString first = Screen().LineText(0);
  const QString last = Screen().LineText(Screen().ScrollbackSize() + Screen().Rows() - 2);
  EXPECT_EQ(last, QStringLiteral("line 12000"));
  EXPECT_EQ(first,
            QStringLiteral("line %1").arg(12000 - TTerminalScreen::kScrollbackLines - Screen().Rows() + 2));
  // Find works over the scrollback and scrolls to what it found.
  ASSERT_TRUE(View().Find(QStringLiteral("LINE 2500")));
  EXPECT_EQ(View().SelectedText(), QStringLiteral("line 2500"));
  EXPECT_FALSE(View().AtBottom());
  View().Copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line 2500"));
  // Clear empties the screen and the scrollback.
  window->Button6->click();
  EXPECT_EQ(Screen().ScrollbackSize(), 0u);
  EXPECT_TRUE(Screen().Text().isEmpty());
}

// A flood larger than what may wait for the screen (written by a thread, as a board floods while the
// window runs): every line arrives, in order and in its colour, through the slices and the fast road.
TEST_F(TerminalView, AFloodArrivesWholeAndInOrder) {
  constexpr int kLines = 90000;
  QByteArray flood;
  for (int i = 1; i <= kLines; ++i) {
    flood += "\x1b[3" + QByteArray::number(1 + i % 7) + "m" + QByteArray::number(i) + "\x1b[0m colour " +
             QByteArray::number(1 + i % 7) + "\r\n";
  }
  ASSERT_GT(flood.size(), 2 * 1024 * 1024);
  bool written = false;
  std::thread writer([&] { written = pty.Write(flood); });
  const bool counted = WaitFor([&] { return window->RxCount >= flood.size(); }, 60000);
  writer.join();
  ASSERT_TRUE(written && counted);
  const TTerminalScreen& screen = Screen();
  ASSERT_EQ(screen.ScrollbackSize(), TTerminalScreen::kScrollbackLines);
  // The last line is the cursor's (empty) row; the ones above it the flood's last, in order.
  const std::size_t last = screen.LineCount() - 2;
  for (std::size_t line = 0; line <= last; ++line) {
    const int number = kLines - static_cast<int>(last - line);
    const QString text = screen.LineText(line);
    ASSERT_EQ(text, QStringLiteral("%1 colour %2").arg(number).arg(1 + number % 7)) << "line " << line;
    const TTermCell digit = screen.Line(line)[0];
    const TTermCell word = screen.Line(line)[static_cast<std::size_t>(QString::number(number).size()) + 1];
    ASSERT_NE(digit.fg, TTerminalScreen::kDefaultForeground) << "line " << line;
    ASSERT_EQ(word.fg, TTerminalScreen::kDefaultForeground) << "line " << line;
  }
  EXPECT_GT(screen.FastLines(), 0u);
}

TEST_F(TerminalView, KeysGoStraightToTheBoardWithoutEchoLines) {
  View().setFocus();
  QTest::keyClicks(&View(), QStringLiteral("ls"));
  QTest::keyClick(&View(), Qt::Key_Return);
  QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);  // the board's, not the window's find
  QTest::keyClick(&View(), Qt::Key_Tab);
  QTest::keyClick(&View(), Qt::Key_Up);
  QTest::keyClick(&View(), Qt::Key_Backspace);
  const QByteArray expected("ls\r\x03\x06\t\x1b[A\x7f");
  EXPECT_EQ(Sent(expected.size()).toHex(' '), expected.toHex(' '));
  EXPECT_EQ(window->TxCount, expected.size());
  EXPECT_TRUE(window->Memo1->Text().isEmpty()) << "keys are not stamped lines";
  EXPECT_TRUE(View().hasFocus()) << "Tab stays in the view";

  // Once the board asks for application cursor keys, arrows follow.
  Board("\x1b[?1h");
  QTest::keyClick(&View(), Qt::Key_Up);
  EXPECT_EQ(Sent(3), QByteArray("\x1bOA"));
  Board("\x1b[?1l");

  // The choices of 设置 → 终端.
  window->TerminalChoice->EnterChoice->Select(static_cast<int>(TEnterSends::CrLf));
  window->TerminalChoice->BackspaceChoice->Select(static_cast<int>(TBackspaceSends::Bs));
  QTest::keyClick(&View(), Qt::Key_Return);
  QTest::keyClick(&View(), Qt::Key_Backspace);
  EXPECT_EQ(Sent(3), QByteArray("\r\n\b"));
  window->TerminalChoice->EnterChoice->Select(static_cast<int>(TEnterSends::Cr));
  window->TerminalChoice->BackspaceChoice->Select(static_cast<int>(TBackspaceSends::Del));
}

TEST_F(TerminalView, TypedTextGoesInTheChosenEncoding) {
  window->EncodingChoice->Choose(TEncoding::Gb18030);
  View().setFocus();
  QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("中"));
  QApplication::sendEvent(&View(), &key);
  EXPECT_EQ(Sent(2), QByteArray("\xd6\xd0"));
  window->EncodingChoice->Choose(TEncoding::System);
}

TEST_F(TerminalView, PasteGoesWholeInsideTheMarkersTheBoardAskedFor) {
  View().Paste(QStringLiteral("echo 1\necho 2"));
  EXPECT_EQ(Sent(13), QByteArray("echo 1\recho 2"));
  Board("\x1b[?2004h");
  View().Paste(QStringLiteral("x"));
  EXPECT_EQ(Sent(13), QByteArray("\x1b[200~x\x1b[201~"));
  // A paste far larger than one write request goes out whole, through the bounded queue.
  const QString big(300000, u'a');
  Board("\x1b[?2004l");
  View().Paste(big);
  EXPECT_EQ(Sent(big.size()), QByteArray(big.size(), 'a'));
}

TEST_F(TerminalView, AnswersTheBoardsQueriesAndFlashesOnBell) {
  Board("\x1b[6n");  // where is the cursor?
  EXPECT_EQ(Sent(6), QByteArray("\x1b[1;1R"));
  Board("\x1b[c");
  const QByteArray attributes = Sent(3);
  EXPECT_EQ(attributes, QByteArray("\x1b[?"));
  Pending();
  Board("\a");
  EXPECT_TRUE(WaitFor([&] { return window->StatusBar->property("bell").toBool(); }));
  EXPECT_TRUE(WaitFor([&] { return !window->StatusBar->property("bell").toBool(); }));
}

// Blinking text (SGR 5) is drawn and hidden in turn; the text beside it stays.
TEST_F(TerminalView, BlinkingTextIsShownAndHiddenInTurn) {
  Board("\x1b[5mBLINK\x1b[0m STILL\r\n");
  ASSERT_TRUE(WaitFor([&] { return Screen().LineText(0) == QStringLiteral("BLINK STILL"); }));
  const std::vector<TTermCell> cells = Screen().Line(0);
  EXPECT_TRUE(cells[0].flags & TTermCell::Blink);
  EXPECT_FALSE(cells[6].flags & TTermCell::Blink);
  const QFontMetrics metrics(View().font());
  const int cell = metrics.horizontalAdvance(u'0');
  // The lit pixels of the first row's columns [from, to).
  const auto lit = [&](int from, int to) {
    const QImage image = View()
                             .viewport()
                             ->grab(QRect(from * cell, 0, (to - from) * cell, metrics.height()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        count += qGray(row[x]) > 100 ? 1 : 0;
      }
    }
    return count;
  };
  EXPECT_TRUE(WaitFor([&] { return lit(0, 5) == 0 && lit(6, 11) > 0; })) << "hidden";
  EXPECT_TRUE(WaitFor([&] { return lit(0, 5) > 0 && lit(6, 11) > 0; })) << "shown again";
}

TEST_F(TerminalView, TheFindBoxLooksUpAndDown) {
  Board("alpha\r\nbeta\r\nalpha again\r\n");
  window->findChild<QAction*>(QStringLiteral("ActionFind"))->trigger();
  auto* box = View().findChild<QLineEdit*>(QStringLiteral("TerminalFind"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  box->setText(QStringLiteral("alpha"));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(View().SelectedText(), QStringLiteral("alpha"));
  const std::size_t base = Screen().ScrollbackSize();
  EXPECT_EQ(View().TopLine() <= base + 2, true);
  QTest::keyClick(box, Qt::Key_Return);  // further up: the first line
  EXPECT_EQ(View().SelectedText(), QStringLiteral("alpha"));
  QTest::keyClick(box, Qt::Key_Escape);
  EXPECT_FALSE(box->isVisible());
  EXPECT_TRUE(View().hasFocus());
}

}  // namespace
