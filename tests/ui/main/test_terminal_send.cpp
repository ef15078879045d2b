// Sending from the real window through a pseudo-terminal: text and hex, the echo line, the counter, long
// texts, and timed sending.
#include <unistd.h>

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include "TerminalFixture.h"

namespace {

class TerminalSend : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open(pty);
  }

  // Sends a marker by hand and returns everything that reached the far side before it.
  QByteArray ReadUpToMarker() {
    window->cbsendHex->setChecked(false);
    window->Memo2->setPlainText(QStringLiteral("#END#"));
    window->btnSend->click();
    QByteArray seen;
    while (!seen.endsWith("#END#")) {
      const QByteArray more = pty.Read(1, std::chrono::seconds(5));
      if (more.isEmpty()) {
        ADD_FAILURE() << "marker never arrived";
        break;
      }
      seen += more;
    }
    seen.chop(5);
    return seen;
  }

  TPty pty;
};

TEST_F(TerminalSend, SendsTheBoxAsTextOrHexAndEchoesWhatWasTyped) {
  const struct {
    QString typed;
    bool hex;
    QByteArray sent;
  } cases[] = {
      {"AT\n", false, "AT\r\n"},
      {"01 02 0A", true, QByteArray::fromHex("01020A")},
      {"xyz ; qrs?", true, ""},
      {"", false, ""},
      {"中文", false, QStringLiteral("中文").toLocal8Bit()},
  };
  for (const auto& c : cases) {
    const qint64 before = window->TxCount;
    window->cbsendHex->setChecked(c.hex);
    window->Memo2->setPlainText(c.typed);
    window->btnSend->click();
    const QString echo = window->Memo1->Text();
    EXPECT_TRUE(echo.endsWith(Stamp() + QStringLiteral(" 发送】 ") + QString(c.typed).replace(u'\n', "\r\n") +
                              "\r\n"))
        << echo.toStdString();
    EXPECT_EQ(window->TxCount, before + c.sent.size());
    EXPECT_EQ(ReadUpToMarker(), c.sent) << c.typed.toStdString();
  }
  EXPECT_EQ(window->edTx->text(), QStringLiteral("发送数据:%1").arg(window->TxCount));
}

TEST_F(TerminalSend, ATypedLineBreakLeavesAnEmptyRowAfterTheEcho) {
  window->Memo2->setPlainText(QStringLiteral("AT\n"));
  window->btnSend->click();
  EXPECT_EQ(window->Memo1->VisibleRows(), QStringList({Stamp() + QStringLiteral(" 发送】 AT"), QString()}));
}

TEST_F(TerminalSend, TheEchoCanBeSwitchedOff) {
  window->CheckBox1->setChecked(true);
  window->Memo2->setPlainText(QStringLiteral("quiet"));
  window->btnSend->click();
  EXPECT_EQ(window->Memo1->LineCount(), 0);
  EXPECT_EQ(window->TxCount, 5);
  EXPECT_EQ(ReadUpToMarker(), QByteArray("quiet"));
}

TEST_F(TerminalSend, ATextLongerThanOneRequestArrivesWhole) {
  QString text;
  for (int i = 0; text.size() < 150000; ++i) {
    text += QStringLiteral("%1,").arg(i);
  }
  window->Memo2->setPlainText(text);
  window->btnSend->click();
  EXPECT_EQ(window->TxCount, text.size());
  EXPECT_EQ(pty.Read(text.size(), std::chrono::seconds(10)), text.toLatin1());
}

TEST_F(TerminalSend, TimedSendingRepeatsUntilUnchecked) {
  window->Memo2->setPlainText(QStringLiteral("tick"));
  window->SpinEdit1->setValue(20);
  window->cbAutoSend->setChecked(true);
  EXPECT_FALSE(window->SpinEdit1->isEnabled());
  EXPECT_EQ(ReadWhileRunning(pty, 12), QByteArray("tickticktick"));
  window->cbAutoSend->setChecked(false);
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(window->SpinEdit1->isEnabled());
  // Whatever ticked before the box was unchecked is whole; nothing follows the marker.
  const qint64 sent = window->TxCount;
  const QByteArray rest = ReadUpToMarker();
  EXPECT_EQ(rest, QByteArray("tick").repeated(rest.size() / 4));
  EXPECT_EQ(window->TxCount, sent + 5);
}

// 发送周期 is the timer's period: each of a table of periods is timed at the far side, over five gaps. A
// timer fires late on a busy machine but never much early, and a late tick does not move the next one.
TEST_F(TerminalSend, TimedSendingKeepsTheChosenPeriod) {
  for (const int period : {40, 150, 400}) {
    window->Memo2->setPlainText(QStringLiteral("t"));
    window->SpinEdit1->setValue(period);
    window->cbAutoSend->setChecked(true);
    const std::vector<qint64> at = ArrivalTimesWhileRunning(pty, 6);
    window->cbAutoSend->setChecked(false);
    ASSERT_EQ(at.size(), 6u) << period << " ms";
    const double gap = MeanGapMs(at);
    EXPECT_GE(gap, 0.8 * period) << period << " ms";
    EXPECT_LE(gap, 2.0 * period) << period << " ms";
    const QByteArray rest = ReadUpToMarker();
    EXPECT_EQ(rest, QByteArray("t").repeated(rest.size())) << period << " ms";
  }
}

TEST_F(TerminalSend, ThePortSwitchRearmsTheTimerWhichSendsNothingWhileClosed) {
  window->btnSwitch->click();
  window->Memo2->setPlainText(QStringLiteral("tick"));
  window->SpinEdit1->setValue(10);
  window->cbAutoSend->setChecked(true);
  QSignalSpy ticks(window->Timer1, &QTimer::timeout);
  ASSERT_TRUE(WaitFor([&] { return ticks.count() >= 3; }));
  EXPECT_EQ(window->TxCount, 0);
  EXPECT_EQ(window->Memo1->LineCount(), 0);

  window->btnSwitch->click();  // open: the timer keeps running and now sends
  EXPECT_TRUE(window->Timer1->isActive());
  EXPECT_EQ(ReadWhileRunning(pty, 8), QByteArray("ticktick"));
  window->btnSwitch->click();  // closed again: still running, sending nothing
  EXPECT_TRUE(window->Timer1->isActive());
}

}  // namespace

namespace {

// Pixels of a band of rows of the receive area in a blue well apart from black text's greys.
int BluePixels(const QImage& image, int top, int bottom) {
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      count += c.blue() > c.red() + 60 && c.blue() > c.green() + 30;
    }
  }
  return count;
}

// Sent lines are drawn in a muted blue and received ones in the text colour, in the area only: its text
// (and so the saved log and the capture) is the same either way.
TEST_F(TerminalSend, SentLinesAreDrawnBlueAndReceivedOnesAreNot) {
  window->Memo2->setPlainText(QStringLiteral("sent sent sent"));
  window->btnSend->click();
  Receive(pty, "received received");
  window->Memo2->setPlainText(QStringLiteral("again\nand again"));
  window->btnSend->click();
  EXPECT_EQ(window->Memo1->Text(), Stamp() + QStringLiteral(" 发送】 sent sent sent\r\n") + Stamp() +
                                       QStringLiteral(" 收到】 received received\r\n") + Stamp() +
                                       QStringLiteral(" 发送】 again\r\nand again\r\n"));
  const QColor sent = TReceiveMemo::SentColour();
  EXPECT_GT(sent.blue(), sent.red() + 60);
  QWidget* area = window->Memo1->viewport();
  ASSERT_TRUE(WaitFor([&] { return window->Memo1->VisibleRows().size() >= 4; }));
  const QImage image = area->grab().toImage();
  const int rowHeight = QFontMetrics(window->Memo1->font()).lineSpacing();
  const int margin = 2;
  const auto row = [&](int i) {
    return BluePixels(image, margin + i * rowHeight, margin + (i + 1) * rowHeight);
  };
  EXPECT_GT(row(0), 20) << "the first echo";
  EXPECT_EQ(row(1), 0) << "the received line";
  EXPECT_GT(row(2), 20) << "the second echo";
  EXPECT_GT(row(3), 5) << "the second echo's second row";
}

}  // namespace
