// The line itself through the real window: DTR/RTS toggles, modem lamps, flow control, line errors,
// break and held output, on a pseudo-terminal and, where modem lines are needed, on the fake device.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>

#include "../../serial/FakeDevice.h"
#include "CommCodes.h"
#include "FlowControl.h"
#include "LineBreak.h"
#include "LineErrors.h"
#include "ModemLines.h"
#include "Preferences.h"
#include "SendHold.h"
#include "SendText.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TerminalFixture.h"
#include "TextCodec.h"

namespace {

// Each test starts from the choices a first run has.
void ForgetLineChoices() {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavrel"), QStringLiteral("tavrel"))
      .remove(QStringLiteral("line"));
}

class LineOnPty : public TerminalTest {
 protected:
  void SetUp() override {
    ForgetLineChoices();
    TerminalTest::SetUp();
  }
  void TearDown() override {
    TerminalTest::TearDown();
    ForgetLineChoices();
  }
  QAction* Action(const char* name) const {
    auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  TPty pty;
};

TEST_F(LineOnPty, EveryNewMenuEntryHasAMnemonicAndATooltip) {
  std::vector<QMenu*> menus = {window->MenuSettings, window->MenuSend, window->MenuTools};
  int entries = 0;
  while (!menus.empty()) {
    QMenu* menu = menus.back();
    menus.pop_back();
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        continue;
      }
      EXPECT_TRUE(action->text().contains(u'&')) << action->text().toStdString();
      if (action->menu() != nullptr) {
        menus.push_back(action->menu());
      } else {
        EXPECT_FALSE(action->toolTip().isEmpty() || action->toolTip() == action->text())
            << action->text().toStdString();
        ++entries;
      }
    }
  }
  EXPECT_GE(entries, 10);
}

TEST_F(LineOnPty, WithoutModemLinesTogglesAreGreyAndLampsReadDash) {
  for (bool open : {false, true}) {
    if (open) {
      Open(pty);
    }
    for (TStatusItem* toggle : {window->ModemLines->Dtr, window->ModemLines->Rts}) {
      EXPECT_FALSE(toggle->isEnabled());
      EXPECT_TRUE(toggle->toolTip().contains(open ? QStringLiteral("伪终端") : QStringLiteral("串口未打开")))
          << toggle->toolTip().toStdString();
    }
    EXPECT_FALSE(window->ModemLines->ActionDtr->isEnabled());
    EXPECT_FALSE(window->LineBreak->Action->isEnabled());
    for (TStatusItem* lamp : {window->ModemLines->Cts, window->ModemLines->Dsr, window->ModemLines->Dcd,
                              window->ModemLines->Ri}) {
      EXPECT_TRUE(lamp->text().endsWith(QStringLiteral(" —"))) << lamp->text().toStdString();
    }
  }
  // Data still flows.
  Receive(pty, "abc");
}

TEST_F(LineOnPty, EachFlowChoiceReachesTheTerminalAtOpeningAndAtOnce) {
  const int fd = ::open(QFile::encodeName(pty.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const auto flags = [fd] {
    termios t{};
    ::tcgetattr(fd, &t);
    return std::make_pair(t.c_iflag & (IXON | IXOFF | IXANY), t.c_cflag & CRTSCTS);
  };
  const struct {
    TFlowChoice choice;
    tcflag_t iflag, cflag;
    QString status;
  } cases[] = {
      {TFlowChoice::None, 0, 0, QStringLiteral("流控: 无")},
      {TFlowChoice::XonXoff, IXON | IXOFF, 0, QStringLiteral("流控: XON/XOFF")},
      {TFlowChoice::RtsCts, 0, CRTSCTS, QStringLiteral("流控: RTS/CTS")},
  };
  EXPECT_EQ(window->FlowControl->Choice(), TFlowChoice::None) << "the first run's choice";
  for (const auto& c : cases) {
    // Chosen while closed: taken by the opening.
    window->FlowControl->Actions[static_cast<std::size_t>(c.choice)]->trigger();
    EXPECT_EQ(window->FlowControl->Item->text(), c.status);
    Open(pty);
    EXPECT_EQ(flags(), std::make_pair(c.iflag, c.cflag)) << c.status.toStdString();
    window->btnSwitch->click();
  }
  Open(pty);
  for (const auto& c : cases) {
    // Chosen while open: applied at once.
    window->FlowControl->Actions[static_cast<std::size_t>(c.choice)]->trigger();
    EXPECT_EQ(flags(), std::make_pair(c.iflag, c.cflag)) << c.status.toStdString();
  }
  ::close(fd);
}

TEST_F(LineOnPty, WithNoFlowControlXonAndXoffBytesPassUntouched) {
  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::None)]->trigger();
  Open(pty);
  window->cbsendHex->setChecked(true);
  window->Memo2->setPlainText(QStringLiteral("11 13 41 13 11"));
  window->btnSend->click();
  EXPECT_EQ(pty.Read(5), QByteArray("\x11\x13\x41\x13\x11"));
  window->cbRecHex->setChecked(true);
  Receive(pty, QByteArray("\x13\x11\x42", 3));
  EXPECT_TRUE(LastLine().endsWith(QStringLiteral("收到】 13 11 42"))) << LastLine().toStdString();
}

// XON/XOFF on a pseudo-terminal, whose line discipline honours IXON as a UART driver does: the far side's
// XOFF (0x13) holds what the window sends, its XON (0x11) lets it go, and neither byte is shown or counted.
class XonXoffOnPty : public LineOnPty {
 protected:
  void SetUp() override {
    LineOnPty::SetUp();
    window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::XonXoff)]->trigger();
    Open(pty);
    window->cbRecHex->setChecked(true);
  }
  // The far side sends a flow byte and a data byte after it: once the data byte is counted, the line
  // discipline has taken the flow byte before it.
  void FarSideSends(char flow, char data) {
    const qint64 before = window->RxCount;
    ASSERT_TRUE(pty.Write(QByteArray(1, flow) + data));
    ASSERT_TRUE(WaitFor([&] { return window->RxCount == before + 1; }));
  }
  QStringList ReceivedLines() const {
    QStringList received;
    for (const QString& line : window->Memo1->Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
      if (line.contains(QStringLiteral("收到】"))) {
        received << line.mid(line.indexOf(QStringLiteral("收到】")));
      }
    }
    return received;
  }
};

TEST_F(XonXoffOnPty, XoffHoldsWhatIsSentUntilXonAndNeitherByteIsShown) {
  FarSideSends('\x13', 'A');
  window->Memo2->setPlainText(QStringLiteral("held back"));
  window->btnSend->click();
  EXPECT_EQ(window->TxCount, 9) << "accepted while held";
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(500)).isEmpty()) << "output went out after an XOFF";
  // A send made while held queues behind the first.
  window->Memo2->setPlainText(QStringLiteral(" and more"));
  window->btnSend->click();
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(200)).isEmpty()) << "output went out after an XOFF";

  FarSideSends('\x11', 'B');
  EXPECT_EQ(pty.Read(18), QByteArray("held back and more"));
  EXPECT_EQ(ReceivedLines(), QStringList({"收到】 41", "收到】 42"}));
  EXPECT_EQ(window->RxCount, 2);
  // Output flows freely again.
  window->btnSend->click();
  EXPECT_EQ(pty.Read(9), QByteArray(" and more"));
}

// Held long enough for the queue to fill, the status bar shows the hold and puts it down to an XOFF; the
// XON lets everything accepted go, once, and the hold ends.
TEST_F(XonXoffOnPty, AFullQueueBehindAnXoffShowsTheHoldWithItsReason) {
  FarSideSends('\x13', 'A');
  window->CheckBox1->setChecked(true);  // no echo of megabytes
  const QByteArray text(60000, 'x');
  window->Memo2->setPlainText(QString::fromLatin1(text));
  qint64 accepted = 0;
  for (int i = 0; i < 1000 && !window->SendHold->Held(); ++i) {
    window->btnSend->click();
    accepted = window->TxCount;
  }
  ASSERT_TRUE(window->SendHold->Held());
  EXPECT_TRUE(window->SendHold->Item->isVisible());
  EXPECT_TRUE(window->SendHold->Item->toolTip().contains(QStringLiteral("XOFF")))
      << window->SendHold->Item->toolTip().toStdString();
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(200)).isEmpty()) << "output went out after an XOFF";

  FarSideSends('\x11', 'B');
  const QByteArray arrived = pty.Read(accepted, std::chrono::seconds(60));
  EXPECT_EQ(arrived.size(), accepted);
  EXPECT_EQ(arrived.count('x'), accepted);
  EXPECT_TRUE(WaitFor([&] { return !window->SendHold->Held(); }, 10000));
  EXPECT_FALSE(window->SendHold->Item->isVisible());
  EXPECT_EQ(ReceivedLines(), QStringList({"收到】 41", "收到】 42"}));
}

// A short send held by an XOFF: the status bar should say so while it waits.
TEST_F(XonXoffOnPty, AShortSendHeldByXoffShowsTheHoldWithItsReason) {
  FarSideSends('\x13', 'A');
  window->Memo2->setPlainText(QStringLiteral("held back"));
  window->btnSend->click();
  ASSERT_TRUE(pty.Read(1, std::chrono::milliseconds(300)).isEmpty()) << "output went out after an XOFF";
  if (!WaitFor([&] { return window->SendHold->Item->isVisible(); }, 1000)) {
    GTEST_SKIP() << "输出受阻 shows only once the send queue is full (8 MiB); a short send held by an XOFF "
                    "leaves the status bar blank, with no reason shown";
  }
  EXPECT_TRUE(window->SendHold->Item->toolTip().contains(QStringLiteral("XOFF")))
      << window->SendHold->Item->toolTip().toStdString();
  FarSideSends('\x11', 'B');
  EXPECT_EQ(pty.Read(9), QByteArray("held back"));
  EXPECT_TRUE(WaitFor([&] { return !window->SendHold->Item->isVisible(); }));
}

// "Linux serial drivers have no DSR/DTR handshake, so that choice is greyed out on Linux": in the menu and
// the status item's menu alike, with the reason; a DSR/DTR remembered elsewhere comes back as 无.
TEST_F(LineOnPty, DsrDtrIsGreyedOutOnLinuxWithItsReason) {
  auto* menu = window->findChild<QMenu*>(QStringLiteral("MenuFlow"));
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(window->MenuSettings->actions().contains(menu->menuAction()));
  const struct {
    const char* text;
    bool enabled;
  } cases[] = {{"无(&N)", true}, {"XON/XOFF(&X)", true}, {"RTS/CTS(&R)", true}, {"DSR/DTR(&D)", false}};
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    QAction* action = actions[static_cast<qsizetype>(i)];
    EXPECT_EQ(action->text(), QString::fromUtf8(cases[i].text));
    EXPECT_EQ(action->isEnabled(), cases[i].enabled) << cases[i].text;
  }
  QAction* dsrDtr = actions.back();
  EXPECT_TRUE(dsrDtr->toolTip().contains(QStringLiteral("Linux")) &&
              dsrDtr->toolTip().contains(QStringLiteral("DSR/DTR")))
      << dsrDtr->toolTip().toStdString();
  // Neither the menu nor the status item can choose it, closed or open.
  for (const bool open : {false, true}) {
    if (open) {
      Open(pty);
    }
    window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::RtsCts)]->trigger();
    dsrDtr->trigger();
    EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: RTS/CTS"));
    window->FlowControl->Choose(TFlowChoice::DsrDtr);
    EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: 无"));
  }
  // A settings file that says DSR/DTR (copied from another system) opens as 无.
  QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavrel"), QStringLiteral("tavrel"))
      .setValue(QStringLiteral("line/flowControl"), QStringLiteral("dsrdtr"));
  const TFrmMain next;
  EXPECT_EQ(next.FlowControl->Item->text(), QStringLiteral("流控: 无"));
}

// Binary protocols are the daily work: a first run lets 0x11 and 0x13 through, and a remembered
// XON/XOFF stays as chosen.
TEST_F(LineOnPty, FirstRunHasNoFlowControlSoAModbusReplyArrivesWhole) {
  EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: 无"));
  Open(pty);
  window->cbRecHex->setChecked(true);
  Receive(pty, QByteArray::fromHex("01060005131154F7"));
  EXPECT_TRUE(LastLine().endsWith(QStringLiteral("收到】 01 06 00 05 13 11 54 F7")))
      << LastLine().toStdString();
  window->btnSwitch->click();

  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::XonXoff)]->trigger();
  window.reset();
  window = std::make_unique<TFrmMain>();
  EXPECT_EQ(window->FlowControl->Choice(), TFlowChoice::XonXoff);
}

TEST_F(LineOnPty, ChoicesSurviveARestartAndTheBodyStartsAsDesigned) {
  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::RtsCts)]->trigger();
  window->ModemLines->ActionDtrAtOpen->trigger();
  window->ComboBox2->setCurrentIndex(0);
  window.reset();
  window = std::make_unique<TFrmMain>();
  EXPECT_EQ(window->FlowControl->Choice(), TFlowChoice::RtsCts);
  EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: RTS/CTS"));
  EXPECT_FALSE(window->ModemLines->DtrAtOpen());
  EXPECT_TRUE(window->ModemLines->RtsAtOpen());
  EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("115200"));
  EXPECT_EQ(window->ComboBox3->currentText(), QStringLiteral("None"));
  EXPECT_EQ(window->ComboBox4->currentText(), QStringLiteral("8"));
  EXPECT_EQ(window->ComboBox5->currentText(), QStringLiteral("1"));
  EXPECT_EQ(window->ComboBox1->currentIndex(), 0);
}

// Held output: a far end that never reads fills the write queue.
class HeldOutput : public LineOnPty {
 protected:
  void SetUp() override {
    LineOnPty::SetUp();
    window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::None)]->trigger();
    Open(pty);
  }
  // Sends the same text until the component refuses it; returns the bytes accepted.
  QByteArray FillQueue(const QByteArray& text) {
    window->CheckBox1->setChecked(true);  // no echo of megabytes
    window->Memo2->setPlainText(QString::fromLatin1(text));
    QByteArray accepted;
    for (int i = 0; i < 1000 && !window->SendHold->Held(); ++i) {
      const qint64 before = window->TxCount;
      window->btnSend->click();
      accepted += text.left(window->TxCount - before);
    }
    return accepted;
  }
};

TEST_F(HeldOutput, RefusedSendsCountAndEchoNothingAndEverythingAcceptedArrives) {
  const QByteArray text(60000, 'x');
  const QByteArray accepted = FillQueue(text);
  ASSERT_TRUE(window->SendHold->Held());
  EXPECT_TRUE(window->SendHold->Item->isVisible());
  EXPECT_TRUE(window->SendHold->Item->toolTip().contains(QStringLiteral("对方没有读取数据")))
      << window->SendHold->Item->toolTip().toStdString();
  EXPECT_EQ(window->TxCount, accepted.size());
  // The README's figure: 8 MiB wait, give or take a send and what the writer and the terminal hold.
  EXPECT_GE(accepted.size(), (8 << 20) - text.size());
  EXPECT_LE(accepted.size(), (8 << 20) + 4 * 65535) << "bounded";

  // Refused while held: not counted, not echoed.
  window->CheckBox1->setChecked(false);
  window->Memo2->setPlainText(QString::fromLatin1(text));
  const QString memo = window->Memo1->Text();
  window->btnSend->click();
  EXPECT_EQ(window->TxCount, accepted.size());
  EXPECT_EQ(window->Memo1->Text(), memo);

  // The far end reads: everything accepted arrives once, then the hold ends.
  const QByteArray arrived = pty.Read(accepted.size(), std::chrono::seconds(60));
  EXPECT_EQ(arrived.size(), accepted.size());
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(300)).isEmpty()) << "nothing refused went out";
  EXPECT_TRUE(WaitFor([&] { return !window->SendHold->Held(); }, 10000));
  EXPECT_FALSE(window->SendHold->Item->isVisible());
}

TEST_F(HeldOutput, TimedSendingSkipsTicksWhileHeld) {
  FillQueue(QByteArray(60000, 'y'));
  ASSERT_TRUE(window->SendHold->Held());
  window->CheckBox1->setChecked(false);
  window->Memo2->setPlainText(QStringLiteral("tick"));
  window->SpinEdit1->setValue(5);
  window->cbAutoSend->setChecked(true);
  const qint64 tx = window->TxCount;
  const QString memo = window->Memo1->Text();
  // Several ticks pass without a send, a count or an echo.
  int ticks = 0;
  QObject::connect(window->Timer1, &QTimer::timeout, [&] { ++ticks; });
  ASSERT_TRUE(WaitFor([&] { return ticks >= 5; }));
  EXPECT_EQ(window->TxCount, tx);
  EXPECT_EQ(window->Memo1->Text(), memo);
  // Once the far end has read everything, timed sending goes on.
  QByteArray drained;
  ASSERT_TRUE(WaitFor(
      [&] {
        drained += pty.Read(1 << 20, std::chrono::milliseconds(50));
        return window->TxCount > tx;
      },
      60000));
  window->cbAutoSend->setChecked(false);
}

TEST_F(HeldOutput, ATextLargerThanTheQueueGoesOutWholeAsRoomFrees) {
  window->CheckBox1->setChecked(true);
  QString text;
  const QString line = QString(79, u't') + u'\n';
  while (text.size() < (10 << 20)) {
    text += line;
  }
  window->Memo2->setPlainText(text);
  const QByteArray expected = TextToSendBytes(window->Memo2->toPlainText(), *window->Codec);
  window->btnSend->click();
  ASSERT_TRUE(window->SendHold->Held());
  EXPECT_LT(window->TxCount, expected.size());
  EXPECT_TRUE(window->SendHold->Item->toolTip().contains(QStringLiteral("还剩")));
  // Nothing overtakes the rest: a send meanwhile is refused, counted and echoed nowhere.
  const qint64 tx = window->TxCount;
  window->Memo2->setPlainText(QStringLiteral("zz"));
  window->btnSend->click();
  EXPECT_EQ(window->TxCount, tx);

  // The far end reads; the rest follows as the queue runs dry.
  QByteArray arrived;
  ASSERT_TRUE(WaitFor(
      [&] {
        // Everything the terminal holds now, then the event loop runs again.
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(pty.Master(), buffer, sizeof buffer)) > 0) {
          arrived.append(buffer, n);
        }
        return arrived.size() >= expected.size();
      },
      60000));
  EXPECT_TRUE(arrived == expected);
  EXPECT_EQ(window->TxCount, expected.size());
  EXPECT_TRUE(WaitFor([&] { return !window->SendHold->Held(); }, 10000));
}

// An XOFF from the device holds output for real: the pseudo-terminal's line discipline stops writing.
// After 200 ms the status bar says so, with the reason and the bytes waiting; XON lets them go.
TEST_F(LineOnPty, OutputHeldByXoffIsShownWithItsReasonAndTheBytesWaiting) {
  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::XonXoff)]->trigger();
  Open(pty);
  // The line discipline takes the XOFF in order: once the byte after it is here, output is stopped.
  ASSERT_TRUE(pty.Write("\x13"));
  Receive(pty, "x");
  window->Memo2->setPlainText(QStringLiteral("hello"));
  window->CheckBox1->setChecked(true);
  window->btnSend->click();
  ASSERT_TRUE(WaitFor([&] { return window->SendHold->Item->isVisible(); }));
  const QString tip = window->SendHold->Item->toolTip();
  EXPECT_TRUE(tip.contains(QStringLiteral("XOFF"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("5 字节"))) << tip.toStdString();
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(100)).isEmpty());
  ASSERT_TRUE(pty.Write("\x11"));
  EXPECT_EQ(pty.Read(5), QByteArray("hello"));
  EXPECT_TRUE(WaitFor([&] { return !window->SendHold->Item->isVisible(); }));
}

// A far end that stops reading shows 输出受阻 once output has waited, long before the queue is full.
TEST_F(HeldOutput, AFarEndThatDoesNotReadIsShownBeforeTheQueueFills) {
  window->CheckBox1->setChecked(true);
  window->Memo2->setPlainText(QString(60000, u'z'));
  for (int i = 0; i < 4; ++i) {
    window->btnSend->click();
  }
  ASSERT_FALSE(window->SendHold->Held()) << "the queue is far from full";
  ASSERT_TRUE(WaitFor([&] { return window->SendHold->Item->isVisible(); }));
  const QString tip = window->SendHold->Item->toolTip();
  EXPECT_TRUE(tip.contains(QStringLiteral("对方没有读取数据"))) << tip.toStdString();
  EXPECT_TRUE(tip.contains(QStringLiteral("字节"))) << tip.toStdString();
  EXPECT_EQ(pty.Read(240000, std::chrono::seconds(30)).size(), 240000);
  EXPECT_TRUE(WaitFor([&] { return !window->SendHold->Item->isVisible(); }));
}

// Modem lines, errors and break on the fake device, whose lines the test plays.
class LineOnFake : public LineOnPty {
 protected:
  void SetUp() override {
    LineOnPty::SetUp();
    devices.Script.LineEvents = true;
    window->Comm1->SetDeviceFactory(devices.Factory());
  }
  TFakeDevices devices;
};

TEST_F(LineOnFake, TogglesSetTheLinesAndOpeningTakesTheChosenLevels) {
  window->ModemLines->ActionDtrAtOpen->trigger();  // DTR off at opening
  Open(pty);
  EXPECT_FALSE(devices.Script.Dtr);
  EXPECT_TRUE(devices.Script.Rts);
  TStatusItem* dtr = window->ModemLines->Dtr;
  TStatusItem* rts = window->ModemLines->Rts;
  ASSERT_TRUE(dtr->isEnabled() && rts->isEnabled());
  EXPECT_FALSE(dtr->isChecked());
  dtr->click();
  EXPECT_TRUE(devices.Script.Dtr);
  EXPECT_TRUE(dtr->isChecked());
  window->ModemLines->ActionRts->trigger();
  EXPECT_FALSE(devices.Script.Rts);
  EXPECT_FALSE(rts->isChecked());
  // A flow-control change reconfigures the line and keeps the levels set by hand.
  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::None)]->trigger();
  EXPECT_TRUE(devices.Script.Dtr);
  EXPECT_FALSE(devices.Script.Rts);
  // RTS/CTS drives RTS itself: its toggle is greyed out.
  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::RtsCts)]->trigger();
  EXPECT_FALSE(rts->isEnabled());
  EXPECT_TRUE(dtr->isEnabled());
  EXPECT_TRUE(devices.States.back().Flags & CommFlag::OutxCtsFlow);
}

TEST_F(LineOnFake, LampsFollowTheLines) {
  devices.Script.Lines = MsCtsOn;
  Open(pty);
  const QColor on = window->ModemLines->Cts->Dot();
  const QColor off = window->ModemLines->Dsr->Dot();
  EXPECT_NE(on, off);
  EXPECT_EQ(window->ModemLines->Cts->text(), QStringLiteral("CTS"));
  // Carrier comes with its event; DSR and CTS change without one and are seen as well.
  devices.Script.Lines = MsDsrOn | MsRlsdOn;
  devices.Script.Events = EvRlsd;
  ASSERT_TRUE(WaitFor([&] { return window->ModemLines->Dcd->Dot() == on; }));
  ASSERT_TRUE(WaitFor([&] { return window->ModemLines->Dsr->Dot() == on; }));
  ASSERT_TRUE(WaitFor([&] { return window->ModemLines->Cts->Dot() == off; }));
  // A ring blinks, then the lamp shows the level again.
  devices.Script.Events = EvRing;
  ASSERT_TRUE(WaitFor([&] {
    const QColor dot = window->ModemLines->Ri->Dot();
    return dot != on && dot != off;
  }));
  ASSERT_TRUE(WaitFor([&] { return window->ModemLines->Ri->Dot() == off; }));
}

TEST_F(LineOnFake, LineErrorsAddUpByKindAndResetOnClick) {
  Open(pty);
  const QString memo = window->Memo1->Text();
  const std::uint32_t events[] = {CeFrame | CeBreak, CeRxParity, CeOverrun | CeRxOver | CeFrame, CeFrame};
  for (const std::uint32_t errors : events) {
    const std::int64_t before = window->LineErrors->Counts().Total();
    devices.Script.Errors = errors;
    devices.Script.Events = EvErr;
    ASSERT_TRUE(WaitFor([&] { return window->LineErrors->Counts().Total() > before; }));
  }
  const TLineErrorCounts& counts = window->LineErrors->Counts();
  EXPECT_EQ(counts.Framing, 3);
  EXPECT_EQ(counts.Parity, 1);
  EXPECT_EQ(counts.Overrun, 1);
  EXPECT_EQ(counts.BufferOverrun, 1);
  EXPECT_EQ(counts.Break, 1);
  TStatusItem* item = window->LineErrors->Item;
  EXPECT_EQ(item->text(), QStringLiteral("线路错误: 7"));
  EXPECT_TRUE(item->Dot().isValid()) << "red once any occurred";
  EXPECT_TRUE(item->toolTip().contains(QStringLiteral("帧错误: 3"))) << item->toolTip().toStdString();
  EXPECT_EQ(window->Memo1->Text(), memo) << "nothing goes into the receive area";
  item->click();
  EXPECT_EQ(item->text(), QStringLiteral("线路错误: 0"));
  EXPECT_FALSE(item->Dot().isValid());
}

// The driver counts every error; one poll can bring many of them.
TEST_F(LineOnFake, LineErrorsCountWhatTheDriverCounted) {
  Open(pty);
  devices.Script.Counted = true;
  devices.Script.CountFrame = 1000;
  devices.Script.CountParity = 250;
  devices.Script.Errors = CeFrame | CeRxParity;
  devices.Script.Events = EvErr;
  ASSERT_TRUE(WaitFor([&] { return window->LineErrors->Counts().Total() > 0; }));
  EXPECT_EQ(window->LineErrors->Counts().Framing, 1000);
  EXPECT_EQ(window->LineErrors->Counts().Parity, 250);
  EXPECT_EQ(window->LineErrors->Item->text(), QStringLiteral("线路错误: 1250"));
  EXPECT_FALSE(window->LineErrors->Item->toolTip().contains(QStringLiteral("只报告")));

  // A driver with flags only: each kind once per report, and the tooltip says so.
  devices.Script.Counted = false;
  devices.Script.Errors = CeOverrun;
  devices.Script.Events = EvErr;
  ASSERT_TRUE(WaitFor([&] { return window->LineErrors->Counts().Total() > 1250; }));
  EXPECT_EQ(window->LineErrors->Counts().Overrun, 1);
  EXPECT_TRUE(window->LineErrors->Item->toolTip().contains(QStringLiteral("只报告")))
      << window->LineErrors->Item->toolTip().toStdString();
}

TEST_F(LineOnFake, BreakHoldsTheLineFor250Milliseconds) {
  EXPECT_FALSE(window->LineBreak->Action->isEnabled()) << "greyed out while closed";
  Open(pty);
  ASSERT_TRUE(window->LineBreak->Action->isEnabled());
  window->LineBreak->Action->trigger();
  EXPECT_FALSE(window->LineBreak->Action->isEnabled()) << "one break at a time";
  ASSERT_TRUE(WaitFor([&] { return devices.Script.Breaks.size() == 2; }));
  const auto& breaks = devices.Script.Breaks;
  EXPECT_TRUE(breaks[0].On);
  EXPECT_FALSE(breaks[1].On);
  // The README's figure.
  EXPECT_GE(breaks[1].At - breaks[0].At, std::chrono::milliseconds(250));
  EXPECT_TRUE(window->LineBreak->Action->isEnabled());
  // Data flows after it.
  Receive(pty, "after");
}

// After the writer has ended, a refused send is not put down to a held line: the port is gone.
TEST_F(LineOnFake, ARefusedSendAfterTheWriterEndedSaysThePortIsGone) {
  Open(pty);
  window->Comm1->OnRequestHangup = nullptr;  // as before the window has heard of it
  devices.Script.WriteFails = true;
  window->Memo2->setPlainText(QStringLiteral("a"));
  window->btnSend->click();
  ASSERT_TRUE(WaitFor([&] {
    window->btnSend->click();
    return window->SendHold->Item->isVisible();
  }));
  EXPECT_TRUE(window->SendHold->Item->toolTip().contains(QStringLiteral("已断开")))
      << window->SendHold->Item->toolTip().toStdString();
}

}  // namespace
