// The send menu's line ending and checksum, the marking of received frames and the frame gap, through
// the real window on a pseudo-terminal.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <chrono>
#include <thread>

#include "ChoiceMenu.h"
#include "FrameGapMenu.h"
#include "Preferences.h"
#include "SendMenus.h"
#include "TComm.h"
#include "TerminalFixture.h"

namespace {

void ForgetChoices() {
  Remember(QStringLiteral("send/lineEnding"), QStringLiteral("CR LF"));
  Remember(QStringLiteral("send/lineEndingAtEnd"), false);
  Remember(QStringLiteral("send/checksum"), QStringLiteral("无"));
  Remember(QStringLiteral("receive/markChecksum"), false);
  Remember(QStringLiteral("receive/frameGapMs"), 100);
}

class SendChoices : public TerminalTest {
 protected:
  void SetUp() override {
    ForgetChoices();
    TerminalTest::SetUp();
  }
  void TearDown() override {
    TerminalTest::TearDown();
    ForgetChoices();
  }

  // Picks a choice through its menu entry, as a click would.
  static void Pick(TChoiceMenu* menu, const QString& value) {
    QAction* action = menu->ActionOf(value);
    ASSERT_NE(action, nullptr) << value.toStdString();
    action->trigger();
  }

  // Sends the box and returns what the far side got.
  QByteArray Send(TPty& pty, const QString& typed, bool hex, qsizetype expected) {
    window->cbsendHex->setChecked(hex);
    window->Memo2->setPlainText(typed);
    window->btnSend->click();
    return pty.Read(expected);
  }

  // The rows the receive area holds, each without its stamp.
  QStringList Payloads() const {
    QStringList rows = window->Memo1->Text().split(QStringLiteral("\r\n"));
    rows.removeLast();
    for (QString& row : rows) {
      row.remove(0, Stamp().size());
    }
    return rows;
  }
};

TEST_F(SendChoices, StartAsAlwaysAndAreReachableByKeyboard) {
  EXPECT_EQ(window->SendMenus->Options(), TSendOptions{});
  EXPECT_TRUE(window->SendMenus->Ending->ActionOf(QStringLiteral("CR LF"))->isChecked());
  EXPECT_TRUE(window->SendMenus->Checksum->ActionOf(QStringLiteral("无"))->isChecked());
  EXPECT_FALSE(window->SendMenus->MarkReceived->isChecked());
  EXPECT_EQ(window->FrameGap->Milliseconds(), 100);
  EXPECT_EQ(window->Comm1->ReadIntervalTimeout(), 100u);
  for (QMenu* menu : {window->MenuSend, window->MenuSettings}) {
    for (QMenu* sub : menu->findChildren<QMenu*>()) {
      EXPECT_TRUE(sub->title().contains(u'&')) << sub->title().toStdString();
      for (QAction* action : sub->actions()) {
        if (!action->isSeparator()) {
          EXPECT_TRUE(action->text().contains(u'&')) << action->text().toStdString();
          EXPECT_FALSE(action->toolTip().isEmpty()) << action->text().toStdString();
        }
      }
    }
  }
}

TEST_F(SendChoices, LineEndingAndChecksumGoOutCountedAndEchoed) {
  TPty pty;
  Open(pty);
  const struct {
    const char* ending;
    bool atEnd;
    const char* checksum;
    const char* typed;
    bool hex;
    QByteArray sent;
    const char* echo;
  } cases[] = {
      {"CR", true, "无", "AT", false, "AT\r", "AT\r"},
      {"LF", false, "无", "a\nb", false, "a\nb", "a\nb"},
      {"无", false, "无", "a\nb\n", false, "ab", "ab"},
      {"CR LF", false, "CRC-16/MODBUS", "01 03 00 00 00 01", true, QByteArray::fromHex("010300000001840A"),
       "01 03 00 00 00 01 84 0A"},
      {"CR LF", false, "CRC-32", "123456789", false, "123456789" + QByteArray::fromHex("CBF43926"),
       "123456789[CB F4 39 26]"},
      // A hex text spells every byte: no line ending, whatever is chosen.
      {"LF", true, "XOR8", "41", true, QByteArray::fromHex("4141"), "41 41"},
      {"CR", true, "CRC-16/MODBUS", "01 03 00 00 00 02", true, QByteArray::fromHex("010300000002C40B"),
       "01 03 00 00 00 02 C4 0B"},
      // Text: the checksum covers the payload and goes before the line ending.
      {"CR LF", true, "SUM8", "AT", false, QByteArray("AT\x95\r\n"), "AT[95]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Pick(window->SendMenus->Ending, QString::fromUtf8(c.ending));
    window->SendMenus->EndingAtEnd->setChecked(c.atEnd);
    Pick(window->SendMenus->Checksum, QString::fromUtf8(c.checksum));
    const qint64 before = window->TxCount;
    EXPECT_EQ(Send(pty, QString::fromLatin1(c.typed), c.hex, c.sent.size()).toHex(' '), c.sent.toHex(' '));
    EXPECT_EQ(window->TxCount, before + c.sent.size());
    QString text = window->Memo1->Text();
    text.chop(2);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 发送】 ") + QString::fromLatin1(c.echo)))
        << text.toStdString();
  }
  // The send box's tip shows the order of what goes out.
  window->cbsendHex->setChecked(false);
  EXPECT_EQ(window->Memo2->toolTip(), QStringLiteral("发送顺序：内容 → SUM8 → 行尾 CR LF"));
  window->cbsendHex->setChecked(true);
  EXPECT_EQ(window->Memo2->toolTip(), QStringLiteral("发送顺序：字节 → SUM8（十六进制不加行尾）"));
  // Chosen in one run, there at the next.
  TFrmMain next;
  EXPECT_EQ(next.SendMenus->Options(), (TSendOptions{TLineEnding::CrLf, true, TChecksum::Sum8}));
}

TEST_F(SendChoices, ReceivedFramesNotEndingWithTheirChecksumAreMarkedWhenAsked) {
  TPty pty;
  Open(pty);
  const QByteArray good = QByteArray::fromHex("010300000001840A");
  const QByteArray bad = QByteArray::fromHex("0103000000010A84");
  window->cbRecHex->setChecked(true);
  Pick(window->SendMenus->Checksum, QStringLiteral("CRC-16/MODBUS"));
  Receive(pty, bad);  // marking is off: nothing marked
  window->SendMenus->MarkReceived->trigger();
  Receive(pty, good);
  Receive(pty, bad);
  Pick(window->SendMenus->Checksum, QStringLiteral("无"));
  Receive(pty, bad);  // no checksum chosen: nothing to test against
  EXPECT_EQ(Payloads(),
            QStringList({" 收到】 01 03 00 00 00 01 0A 84", " 收到】 01 03 00 00 00 01 84 0A",
                         " 收到】 01 03 00 00 00 01 0A 84  [校验不符]", " 收到】 01 03 00 00 00 01 0A 84"}));
}

TEST_F(SendChoices, TheFrameGapIsTheReadIntervalAndIsRemembered) {
  window->findChild<QMenu*>(QStringLiteral("MenuFrameGap"))->actions()[2]->trigger();  // the third, 5 ms
  EXPECT_EQ(window->FrameGap->Milliseconds(), 5);
  EXPECT_EQ(window->Comm1->ReadIntervalTimeout(), 5u);
  window->FrameGap->Select(37);  // a value of no entry, as typed into 其他…
  EXPECT_EQ(window->Comm1->ReadIntervalTimeout(), 37u);
  auto* other = window->findChild<QAction*>(QStringLiteral("ActionFrameGapOther"));
  EXPECT_TRUE(other->isChecked());
  EXPECT_EQ(other->text(), QStringLiteral("其他 (37 ms)(&O)…"));
  window->FrameGap->Select(5000);
  EXPECT_EQ(window->FrameGap->Milliseconds(), 1000);
  window->FrameGap->Select(0);
  EXPECT_EQ(window->FrameGap->Milliseconds(), 1);
  TFrmMain next;
  EXPECT_EQ(next.Comm1->ReadIntervalTimeout(), 1u);
}

// Two bursts 80 ms apart: a 5 ms gap hands them over as two blocks, two stamped lines, every time (the
// default 100 ms would join them); two bursts 10 ms apart with a 1000 ms gap are one.
TEST_F(SendChoices, BurstsEightyMillisecondsApartAreTwoBlocksWithAFiveMillisecondGap) {
  TPty pty;
  // A second opening of the device, made before the window's exclusive one, to see what waits unread.
  const int watch = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(watch, 0);
  auto unread = [watch] {
    int n = 0;
    return ::ioctl(watch, FIONREAD, &n) == 0 ? n : -1;
  };
  Open(pty);

  // Plays the device: the second burst goes out `pauseMs` after the first, or after the port has taken
  // the first (that it lay unread and is gone, or that the window has it).
  auto bursts = [&](bool afterTaken, int pauseMs) {
    const qint64 before = window->RxCount;
    const qint64 lines = window->Memo1->LineCount();
    EXPECT_TRUE(pty.Write("first"));
    bool seen = false;
    EXPECT_TRUE(!afterTaken || WaitFor([&] {
      seen = seen || unread() > 0;
      return (seen && unread() == 0) || window->RxCount > before;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));  // the device's pause, not a wait
    EXPECT_TRUE(pty.Write("second"));
    EXPECT_TRUE(WaitFor([&] { return window->RxCount >= before + 11; }));
    return window->Memo1->LineCount() - lines;
  };

  // Sixteen times the gap, yet under the default 100 ms: a loaded machine does not keep the reader off
  // the cores that long, so every round must split.
  window->FrameGap->Select(5);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(bursts(true, 80), 2) << "round " << round;
    const QStringList rows = Payloads();
    EXPECT_EQ(rows.mid(rows.size() - 2), QStringList({" 收到】 first", " 收到】 second"}));
  }

  window->FrameGap->Select(1000);
  EXPECT_EQ(bursts(false, 10), 1);
  EXPECT_EQ(Payloads().last(), QStringLiteral(" 收到】 firstsecond"));
  ::close(watch);
}

}  // namespace
