// Terminal escape sequences in the log view of the real window: colours drawn, other sequences hidden,
// a sequence cut between blocks read whole, backspace applied, 设置 → 视图 → 显示转义序列 showing them as
// they came, and the saved log and capture keeping the bytes as received.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "CaptureControl.h"
#include "TerminalFixture.h"
#include "ViewMenu.h"

namespace {

// Each test sends raw blocks through a pseudo-terminal and compares what the view shows with what
// it stores. Row text is read after the stamp and tag, and colours, which that text can't reveal,
// are found by counting pixels in a grab of the viewport. The port opens only after escape showing
// is off, so every test starts with sequences being read, whatever setting was remembered.
class LogEscapes : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    window->ViewMenu->ActionShowEscapes->setChecked(false);
    Open(pty);
  }
  void TearDown() override {
    window->ViewMenu->ActionShowEscapes->setChecked(false);  // remembered: leave it as it was
    TerminalTest::TearDown();
  }

  // The last row shown, from its payload on.
  QString ShownPayload() const {
    const QString row = window->Memo1->VisibleRows().last();
    const QString tag = QStringLiteral("收到】 ");
    return row.mid(row.indexOf(tag) + tag.size());
  }

  // Pixels of the area within a small distance of the colour.
  int PixelsOf(QRgb colour) const {
    // RGB32 gives each pixel one 32-bit QRgb, which the cast of the scan line below relies on.
    const QImage image = window->Memo1->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < image.width(); ++x) {
        // Each channel must be less than 24 away: for 0xCD0000 that is red 182 to 228 with green
        // and blue up to 23, so black, white and grey pixels don't count.
        if (std::abs(qRed(line[x]) - qRed(colour)) < 24 && std::abs(qGreen(line[x]) - qGreen(colour)) < 24 &&
            std::abs(qBlue(line[x]) - qBlue(colour)) < 24) {
          ++count;
        }
      }
    }
    return count;
  }

  TPty pty;
};

constexpr QRgb kRed = 0xCD0000;
// The same colour as 38;2;16;32;240 in the sequences below: 0x10, 0x20, 0xF0.
constexpr QRgb kTrueBlue = 0x1020F0;

TEST_F(LogEscapes, SequencesAreReadAndHidden) {
  // The blocks share one view, so a case that sets a colour also resets it. In the countdown,
  // three backspaces take the space, the 2 and a space, and " 1 " then restores the spacing.
  const struct {
    QByteArray block;
    QString shown;
  } cases[] = {
      {"\x1b[31mred\x1b[0m plain", "red plain"},
      {"\x1b[?2004h\x1b]0;user@host: ~\x07user@host:~$ ", "user@host:~$ "},  // bash's prompt
      {"\x1b[200~pasted\x1b[201~", "pasted"},
      {"\x1b[2J\x1b[Htop\x1b[K", "top"},
      {"abc\b\bX", "aX"},
      {"Hit any key to stop autoboot:  2 \b\b\b 1 ", "Hit any key to stop autoboot:  1 "},
      {"\x1b[38;2;16;32;240mblue\x1b[m", "blue"},
  };
  for (const auto& c : cases) {
    Receive(pty, c.block);
    EXPECT_EQ(ShownPayload(), c.shown) << c.block.toStdString();
  }
}

TEST_F(LogEscapes, ColoursAreDrawn) {
  Receive(pty, "plain text only");
  EXPECT_EQ(PixelsOf(kRed), 0);
  Receive(pty, "\x1b[31mRRRRRRRR\x1b[0m then plain");
  EXPECT_GT(PixelsOf(kRed), 20);
  // Clears the red row, so the last check can demand no red at all.
  window->Button6->click();
  Receive(pty, "\x1b[38;2;16;32;240mBBBBBBBB\x1b[m");
  EXPECT_GT(PixelsOf(kTrueBlue), 20);
  EXPECT_EQ(PixelsOf(kRed), 0);
}

TEST_F(LogEscapes, ASequenceCutBetweenBlocksIsReadWhole) {
  Receive(pty, "abc\x1b[3");
  EXPECT_EQ(ShownPayload(), QStringLiteral("abc"));
  // "1m" completes the held "ESC[3" into red, and the trailing ESC waits in turn for the next
  // block's "[0m".
  Receive(pty, "1mRRRRRRRR\x1b");
  EXPECT_EQ(ShownPayload(), QStringLiteral("RRRRRRRR"));
  EXPECT_GT(PixelsOf(kRed), 20);
  Receive(pty, "[0mplain");
  EXPECT_EQ(ShownPayload(), QStringLiteral("plain"));
}

TEST_F(LogEscapes, AColourHoldsUntilReset) {
  Receive(pty, "\x1b[31m");
  // Clearing drops the rows but not the current colour, which was set by a block with no text.
  window->Button6->click();
  Receive(pty, "RRRRRRRR");
  EXPECT_GT(PixelsOf(kRed), 20);
  Receive(pty, "\x1b[0m");
  window->Button6->click();
  Receive(pty, "plain");
  EXPECT_EQ(PixelsOf(kRed), 0);
}

TEST_F(LogEscapes, ShowEscapesShowsThemAsTheyCame) {
  window->ViewMenu->ActionShowEscapes->trigger();
  ASSERT_TRUE(window->ViewMenu->ShowEscapes());
  Receive(pty, "\x1b[31mRRRRRRRR\x1b[0m a\b");
  EXPECT_EQ(ShownPayload(), QStringLiteral("␛[31mRRRRRRRR␛[0m a␈"));
  EXPECT_EQ(PixelsOf(kRed), 0);
  // Off again: sequences are read from the next block on.
  window->ViewMenu->ActionShowEscapes->trigger();
  Receive(pty, "\x1b[31mRRRRRRRR");
  EXPECT_EQ(ShownPayload(), QStringLiteral("RRRRRRRR"));
  EXPECT_GT(PixelsOf(kRed), 20);
}

TEST_F(LogEscapes, HexAndPauseLeaveNoHalfSequence) {
  // If this half survived the switch to hex, the "t" of "text" would end it as a sequence and only
  // "ext" would show.
  Receive(pty, "\x1b[3");
  window->cbRecHex->setChecked(true);
  Receive(pty, "1m");
  window->cbRecHex->setChecked(false);
  Receive(pty, "text");
  EXPECT_EQ(ShownPayload(), QStringLiteral("text"));
  // The title's end arrives while the display is paused; a title still open after that would
  // swallow "shown".
  Receive(pty, "\x1b]0;title");
  window->btnStopShow->click();
  Receive(pty, "\x07");
  window->btnStopShow->click();
  Receive(pty, "shown");
  EXPECT_EQ(ShownPayload(), QStringLiteral("shown"));
}

TEST_F(LogEscapes, TheSavedLogAndCaptureKeepTheBytesAsReceived) {
  QTemporaryDir temp;
  window->edPath->setText(temp.path() + u'/');
  window->findChild<QAction*>(QStringLiteral("ActionCapture"))->trigger();
  ASSERT_TRUE(window->Capture->Active());
  const QByteArray block("\x1b[31mred\x1b[0m ab\bc");
  Receive(pty, block);
  EXPECT_EQ(ShownPayload(), QStringLiteral("red ac"));
  // The stored line keeps the colour sequences and the backspace, though the row shows only "red
  // ac".
  const QByteArray line = (Stamp() + QStringLiteral(" 收到】 ")).toLocal8Bit() + block + "\r\n";
  EXPECT_EQ(window->Memo1->Text().toLocal8Bit(), line);

  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // Gives a path only when exactly one file matches; otherwise the read yields nothing and the
  // comparison fails, or is tried again while waiting.
  const auto only = [&](const QString& prefix) {
    const QStringList files = QDir(temp.path()).entryList({prefix + u'*'}, QDir::Files);
    return files.size() == 1 ? temp.path() + u'/' + files.first() : QString();
  };
  // The capture file may lag behind the display, so it is polled before the capture stops.
  EXPECT_TRUE(WaitFor([&] { return read(only(QStringLiteral("Cap"))) == line; }));
  window->Capture->Stop();
  window->Button8->click();
  EXPECT_EQ(read(only(QStringLiteral("Rec"))), line);
}

}  // namespace
