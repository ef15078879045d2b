// 工具 → 共享端口… through the real window: the port is a pseudo-terminal (the test plays the board on its
// master side; the fake device where modem lines are needed) and the clients are socat, pySerial and
// Tavrel's own RFC 2217 client on 127.0.0.1.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>

#include <poll.h>
#include <termios.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "../../serial/FakeDevice.h"
#include "FlowControl.h"
#include "ModemLines.h"
#include "NetPeers.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TFrmShare.h"
#include "TerminalFixture.h"

namespace {

class ShareWindow : public TerminalTest {
 protected:
  TFrmShare* Share() {
    window->ActionShare->trigger();
    return window->ShareWindow;
  }

  // The share window, sharing in RFC 2217 mode on a free port of 127.0.0.1.
  TFrmShare* ShareRfc2217() {
    TFrmShare* share = Share();
    share->sePort->setValue(FreePort());
    share->cbMode->setCurrentIndex(1);
    if (!share->Start()) {
      ADD_FAILURE() << share->lbState->text().toStdString();
      return nullptr;
    }
    return share;
  }

  // A socat client on the shared port: its standard input goes to the port, the port's bytes come out.
  std::unique_ptr<TPeerProcess> Client(quint16 port) {
    return std::make_unique<TPeerProcess>(
        QStringLiteral("socat"),
        QStringList{QStringLiteral("-"), QStringLiteral("TCP:127.0.0.1:%1").arg(port)});
  }

  // Another Tavrel's component on the shared port, at the window's rate, without flow control.
  static std::unique_ptr<TComm> FarTavrel(TFrmShare& share) {
    auto far = std::make_unique<TComm>();
    far->SetCommName(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share.Server().Port()));
    far->SetBaudRate(115200);
    far->SetOutx_XonXoffFlow(false);
    far->SetInx_XonXoffFlow(false);
    return far;
  }

  // The flow control the pseudo-terminal's far side sees: IXON, IXOFF and CRTSCTS as set.
  static std::pair<tcflag_t, tcflag_t> FarFlow(const TPty& pty) {
    termios t{};
    ::tcgetattr(pty.Master(), &t);
    return {t.c_iflag & (IXON | IXOFF), t.c_cflag & CRTSCTS};
  }

  // The 流控 menu's checked choice; none when the two ways differ.
  int CheckedFlow() const {
    for (std::size_t i = 0; i < window->FlowControl->Actions.size(); ++i) {
      if (window->FlowControl->Actions[i]->isChecked()) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // The text of the receive area's last 共享 note, after the stamp and the client's address.
  QString LastNote(const QString& address) const {
    return LastLine().startsWith(Stamp() + QStringLiteral(" 共享】 [") + address + QStringLiteral("] "))
               ? LastLine().mid(Stamp().size() + address.size() + 8)
               : LastLine();
  }

  // For a device whose driver the test plays. A member, not the test's own: the window closes its port
  // after the test's body, and the device's script must still be there then.
  TFakeDevices devices;
};

TEST_F(ShareWindow, AClientSeesWhatThePortReceivesAndWhatItSendsReachesThePort) {
  TPty pty;
  Open(pty);
  TFrmShare* share = Share();
  ASSERT_NE(share, nullptr);
  EXPECT_TRUE(share->isVisible());
  const quint16 port = FreePort();
  share->sePort->setValue(port);
  ASSERT_FALSE(share->cbAllAddresses->isChecked()) << "127.0.0.1 unless chosen";
  ASSERT_TRUE(share->Start()) << share->lbState->text().toStdString();
  EXPECT_EQ(share->btnStart->text(), QStringLiteral("停止共享(&S)"));
  EXPECT_FALSE(share->sePort->isEnabled());
  EXPECT_TRUE(share->lbState->text().contains(QStringLiteral("127.0.0.1")))
      << share->lbState->text().toStdString();

  auto client = Client(port);
  ASSERT_TRUE(client->Started());
  ASSERT_TRUE(WaitFor([&] { return share->lstClients->count() == 1; }));
  const QString address = share->lstClients->item(0)->text();
  EXPECT_TRUE(address.startsWith(QStringLiteral("127.0.0.1:"))) << address.toStdString();

  // The board's bytes reach the client...
  Receive(pty, "boot> ");
  ASSERT_TRUE(WaitFor([&] { return client->Output().contains("boot> "); })) << client->Output().toStdString();
  // ...and the client's reach the board, counted and echoed as a send with the client's address.
  const qint64 sentBefore = window->TxCount;
  client->Write("help\n");
  EXPECT_EQ(ReadWhileRunning(pty, 5), QByteArray("help\n"));
  ASSERT_TRUE(WaitFor([&] { return window->TxCount == sentBefore + 5; }));
  EXPECT_TRUE(
      window->Memo1->Text().contains(QStringLiteral(" 发送】 [") + address + QStringLiteral("] help")))
      << window->Memo1->Text().toStdString();

  // The client goes: the list follows. Stopping ends the sharing.
  client->CloseInput();
  client->Stop();
  ASSERT_TRUE(WaitFor([&] { return share->lstClients->count() == 0; }));
  share->btnStart->click();
  EXPECT_FALSE(share->Server().IsListening());
  EXPECT_FALSE(Listening(port));
  EXPECT_EQ(share->btnStart->text(), QStringLiteral("开始共享(&S)"));
  EXPECT_TRUE(share->sePort->isEnabled());
}

TEST_F(ShareWindow, EveryAddressIsAnExplicitChoiceWithAWarningAndChoicesAreRemembered) {
  TFrmShare* share = Share();
  EXPECT_FALSE(share->cbAllAddresses->isChecked());
  EXPECT_FALSE(share->lbWarning->isVisible());
  share->cbAllAddresses->setChecked(true);
  EXPECT_TRUE(share->lbWarning->isVisible());
  EXPECT_TRUE(share->lbWarning->text().contains(QStringLiteral("没有密码")));
  const quint16 port = FreePort();
  share->sePort->setValue(port);
  share->cbMode->setCurrentIndex(1);
  ASSERT_TRUE(share->Start()) << share->lbState->text().toStdString();
  EXPECT_TRUE(share->lbState->text().contains(QStringLiteral("所有地址")));
  EXPECT_TRUE(share->lbState->text().contains(QStringLiteral("rfc2217://")));
  share->Stop();

  // A new window comes back with the same choices.
  window = std::make_unique<TFrmMain>();
  window->show();
  TFrmShare* again = Share();
  EXPECT_TRUE(again->cbAllAddresses->isChecked());
  EXPECT_EQ(again->sePort->value(), port);
  EXPECT_EQ(again->cbMode->currentIndex(), 1);
  again->cbAllAddresses->setChecked(false);
  again->cbMode->setCurrentIndex(0);
}

TEST_F(ShareWindow, APortInUseIsRefusedWithTheReason) {
  // Another program's server on the port; here a second server of this one.
  TShareServer other(*window->Comm1);
  ASSERT_TRUE(other.Listen(TShareServer::TMode::Raw, QHostAddress::LocalHost, 0));
  TFrmShare* share = Share();
  share->sePort->setValue(other.Port());
  EXPECT_FALSE(share->Start());
  EXPECT_FALSE(share->Server().IsListening());
  EXPECT_TRUE(share->lbState->text().contains(QStringLiteral("无法在端口 %1 上共享").arg(other.Port())))
      << share->lbState->text().toStdString();
  EXPECT_EQ(share->btnStart->text(), QStringLiteral("开始共享(&S)"));
  EXPECT_TRUE(share->sePort->isEnabled()) << "ready for another port";
}

TEST_F(ShareWindow, AClientThatDoesNotReadIsDroppedWithANoteAndThePortGoesOn) {
  TPty pty;
  Open(pty);
  TFrmShare* share = Share();
  share->sePort->setValue(FreePort());
  ASSERT_TRUE(share->Start()) << share->lbState->text().toStdString();
  // Connects with a small receive buffer and never reads; waits on its standard input until killed.
  TPeerProcess stalled(
      QStringLiteral("python3"),
      {QStringLiteral("-c"), QStringLiteral("import socket, sys\n"
                                            "s = socket.socket()\n"
                                            "s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)\n"
                                            "s.connect(('127.0.0.1', %1))\n"
                                            "sys.stdin.read()\n")
                                 .arg(share->Server().Port())});
  ASSERT_TRUE(stalled.Started());
  ASSERT_TRUE(WaitFor([&] { return share->lstClients->count() == 1; }));
  const QString address = share->lstClients->item(0)->text();

  // The display paused, so that the note is not cleared away by the flood's own lines.
  window->btnStopShow->click();
  ASSERT_FALSE(window->DisplayOn);
  // The board floods until the client is dropped (the kernel's buffers hold some megabytes before the
  // server's own queue begins to grow).
  std::atomic<bool> stop{false};
  std::atomic<qint64> written{0};
  std::thread board([&] {
    const QByteArray chunk(64 * 1024, 'x');
    while (!stop && written < 256LL * 1024 * 1024) {
      // Counts exactly what the master took: a chunk may go in part.
      pollfd ready{pty.Master(), POLLOUT, 0};
      if (::poll(&ready, 1, 100) <= 0) {
        continue;  // looks at stop again
      }
      const ssize_t n = ::write(pty.Master(), chunk.constData(), static_cast<size_t>(chunk.size()));
      if (n > 0) {
        written += n;
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
    }
  });
  const bool noted = WaitFor(
      [&] { return window->Memo1->Text().contains(QStringLiteral("共享客户端 ") + address); }, 120000);
  stop = true;
  board.join();
  ASSERT_TRUE(noted) << written.load() << " bytes written";
  EXPECT_TRUE(window->Memo1->Text().contains(QStringLiteral(" 共享】 共享客户端 ") + address +
                                             QStringLiteral(" 接收太慢（积压超过 4 MB），已断开它")));
  EXPECT_EQ(share->lstClients->count(), 0);
  EXPECT_TRUE(window->PortOpen) << "the port goes on";
  EXPECT_TRUE(share->Server().IsListening());
  // Everything written is still received.
  EXPECT_TRUE(WaitFor([&] { return window->RxCount == written; }, 60000))
      << window->RxCount << " of " << written;
}

// Another Tavrel's component on the shared port in RFC 2217 mode sets the line of the port shared here.
TEST_F(ShareWindow, InRfc2217ModeAnotherTavrelSetsTheLine) {
  TPty pty;
  Open(pty);
  ASSERT_EQ(PtyOutputSpeed(pty.Master()), 115200u);
  TFrmShare* share = ShareRfc2217();
  ASSERT_NE(share, nullptr);

  TComm far;
  far.SetCommName(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share->Server().Port()));
  far.SetBaudRate(57600);
  far.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return PtyOutputSpeed(pty.Master()) == 57600u; }))
      << PtyOutputSpeed(pty.Master());
  far.SetBaudRate(9600);
  ASSERT_TRUE(WaitFor([&] { return PtyOutputSpeed(pty.Master()) == 9600u; })) << PtyOutputSpeed(pty.Master());
  // Data still passes as data, 0xFF included.
  ASSERT_TRUE(far.SendBytes("\xFF\x01", 2));
  EXPECT_EQ(ReadWhileRunning(pty, 2), QByteArray("\xFF\x01", 2));
  far.ClosePort();
  share->Stop();
}

// A client changes the line through the shared port: the locked lists show what is in force and one
// line says who set what; what the device does not take (a pseudo-terminal keeps 8 data bits and no
// parity) is said too, and the lists keep the value in force. Nothing else of the window changes.
TEST_F(ShareWindow, TheListsFollowTheLineAClientSetsAndTheAreaSaysWho) {
  TPty pty;
  Open(pty);
  TFrmShare* share = ShareRfc2217();
  ASSERT_NE(share, nullptr);
  TPySerialLine python(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share->Server().Port()));
  ASSERT_TRUE(python.Opened()) << python.Errors().toStdString();
  ASSERT_EQ(share->lstClients->count(), 1);
  const QString address = share->lstClients->item(0)->text();
  const QString lastBefore = LastLine();
  EXPECT_FALSE(lastBefore.contains(QStringLiteral("共享】"))) << "asking for the line in force says nothing";
  const QRect baudBox = window->ComboBox2->geometry();

  struct TStep {
    const char* name;
    const char* value;
    bool taken;  // pySerial was answered with the value it asked for
    QComboBox* list;
    QString shown;
    QString line;
  };
  const std::vector<TStep> steps = {
      {"baudrate", "9600", true, window->ComboBox2, QStringLiteral("9600"),
       QStringLiteral("将波特率设为 9600")},
      {"stopbits", "2", true, window->ComboBox5, QStringLiteral("2"), QStringLiteral("将停止位设为 2")},
      {"bytesize", "7", false, window->ComboBox4, QStringLiteral("8"),
       QStringLiteral("要求数据位为 7，设备未接受，仍为 8")},
      {"parity", "E", false, window->ComboBox3, QStringLiteral("None"),
       QStringLiteral("要求校验位为 Even，设备未接受，仍为 None")},
      {"baudrate", "230400", true, window->ComboBox2, QStringLiteral("230400"),
       QStringLiteral("将波特率设为 230400")},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    const QString outcome = python.Set(QString::fromLatin1(step.name), QString::fromLatin1(step.value));
    EXPECT_EQ(outcome == QStringLiteral("ok"), step.taken) << outcome.toStdString();
    EXPECT_EQ(step.list->currentText(), step.shown) << step.list->currentText().toStdString();
    EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 共享】 [") + address + QStringLiteral("] ") + step.line)
        << LastLine().toStdString();
  }
  // The far side of the line runs at what the lists show.
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 230400u);
  EXPECT_TRUE(PtyTwoStopBits(pty.Master()));
  // Only the values shown changed: the lists stay locked, the switch and lamp say open.
  for (QComboBox* list :
       {window->ComboBox1, window->ComboBox2, window->ComboBox3, window->ComboBox4, window->ComboBox5}) {
    EXPECT_FALSE(list->isEnabled());
  }
  EXPECT_EQ(window->ComboBox2->geometry(), baudBox);
  EXPECT_TRUE(window->PortOpen);
  EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("单击关闭"));
  EXPECT_TRUE(window->ImageOn->isVisible());
  EXPECT_TRUE(window->btnSend->isEnabled());
  EXPECT_TRUE(python.Close()) << python.Errors().toStdString();

  // Closed and opened again, the port takes what the lists show.
  window->btnSwitch->click();
  Open(pty);
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 230400u);
  EXPECT_TRUE(PtyTwoStopBits(pty.Master()));
  share->Stop();
}

// Another Tavrel asks for a rate the driver refuses: the line goes back to the rate in force, which the
// baud box keeps; while the port is closed nothing is set.
TEST_F(ShareWindow, ARateTheDriverRefusesLeavesTheBaudBoxAndTheLineAsTheyWere) {
  devices.Script.MaxBaud = 921600;
  window->Comm1->SetDeviceFactory(devices.Factory());
  TPty pty;
  Open(pty);
  TFrmShare* share = ShareRfc2217();
  ASSERT_NE(share, nullptr);

  TComm far;
  far.SetCommName(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share->Server().Port()));
  far.SetBaudRate(3000000);
  // As the window has it, so that the rate is all it asks to change.
  far.SetOutx_XonXoffFlow(false);
  far.SetInx_XonXoffFlow(false);
  far.OpenPort();
  const QString refused = QStringLiteral("要求波特率为 3000000，设备未接受，仍为 115200");
  ASSERT_TRUE(WaitFor([&] { return LastLine().endsWith(refused); })) << LastLine().toStdString();
  EXPECT_TRUE(LastLine().startsWith(Stamp() + QStringLiteral(" 共享】 [127.0.0.1:")))
      << LastLine().toStdString();
  EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("115200"));
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 115200u);
  EXPECT_EQ(window->Comm1->BaudRate(), 115200u);
  // Data goes on at the rate in force.
  ASSERT_TRUE(far.SendBytes("ok", 2));
  EXPECT_EQ(ReadWhileRunning(pty, 2), QByteArray("ok"));
  far.ClosePort();

  // The port closed, sharing goes on, and a client's rate is not set: the lists are the user's again.
  window->btnSwitch->click();
  ASSERT_FALSE(window->PortOpen);
  far.SetBaudRate(9600);
  far.OpenPort();
  ASSERT_TRUE(WaitFor([&] {
    return LastLine().endsWith(QStringLiteral("要求波特率为 9600，串口未打开，未设置"));
  })) << LastLine().toStdString();
  EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("115200"));
  EXPECT_TRUE(window->ComboBox2->isEnabled());
  far.ClosePort();
  share->Stop();
}

// pySerial sets the flow control and the lines through the shared port (a pseudo-terminal, without modem
// lines): the 流控 item and menu show what the port took, its far side runs with it, and one note says who
// set what or why not. The window's next opening keeps what the client set.
TEST_F(ShareWindow, TheFlowControlAClientSetsIsShownAndTheNextOpeningKeepsIt) {
  TPty pty;
  Open(pty);
  ASSERT_EQ(window->FlowControl->Choice(), TFlowChoice::None);
  TFrmShare* share = ShareRfc2217();
  ASSERT_NE(share, nullptr);
  TPySerialLine python(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share->Server().Port()));
  ASSERT_TRUE(python.Opened()) << python.Errors().toStdString();
  const QString address = share->lstClients->item(0)->text();
  EXPECT_FALSE(LastLine().contains(QStringLiteral("共享】"))) << "its opening asks for what is in force";

  const QString rejected = QStringLiteral("refused remote rejected value for option 'control'");
  const struct {
    const char* name;
    const char* value;
    QString outcome;
    QString note;
    TFlowChoice shown;
    std::pair<tcflag_t, tcflag_t> far;
  } steps[] = {
      {"xonxoff",
       "1",
       QStringLiteral("ok"),
       QStringLiteral("将流控设为 XON/XOFF"),
       TFlowChoice::XonXoff,
       {IXON | IXOFF, 0}},
      {"xonxoff", "0", QStringLiteral("ok"), QStringLiteral("将流控设为 无"), TFlowChoice::None, {0, 0}},
      {"rtscts",
       "1",
       QStringLiteral("ok"),
       QStringLiteral("将流控设为 RTS/CTS"),
       TFlowChoice::RtsCts,
       {0, CRTSCTS}},
      {"rts",
       "0",
       rejected,
       QStringLiteral("要求 RTS 为 无效，RTS 由 RTS/CTS 流控自动控制，未设置"),
       TFlowChoice::RtsCts,
       {0, CRTSCTS}},
      {"dtr",
       "0",
       rejected,
       QStringLiteral("要求 DTR 为 无效，此端口没有调制解调器控制线，未设置"),
       TFlowChoice::RtsCts,
       {0, CRTSCTS}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.name) + " " + step.value);
    EXPECT_EQ(python.Set(QString::fromLatin1(step.name), QString::fromLatin1(step.value)), step.outcome);
    EXPECT_EQ(LastNote(address), step.note) << LastLine().toStdString();
    EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: ") + FlowName(step.shown));
    EXPECT_EQ(CheckedFlow(), static_cast<int>(step.shown));
    EXPECT_EQ(FarFlow(pty), step.far);
  }
  // Closed and opened again, the port takes what the window shows.
  window->btnSwitch->click();
  Open(pty);
  EXPECT_EQ(FarFlow(pty), std::make_pair(tcflag_t{0}, tcflag_t{CRTSCTS}));
  // While the port is closed nothing is set, and the window keeps its choice.
  window->btnSwitch->click();
  EXPECT_EQ(python.Set(QStringLiteral("rtscts"), QStringLiteral("0")), rejected);
  EXPECT_EQ(LastNote(address), QStringLiteral("要求流控为 无，串口未打开，未设置"));
  EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: RTS/CTS"));
  EXPECT_TRUE(python.Close()) << python.Errors().toStdString();
  share->Stop();
  window->FlowControl->Choose(TFlowChoice::None);
}

// On a device with modem lines, pySerial sets DTR and RTS: the toggles show the levels, a flow-control
// choice the user makes afterwards keeps them, and the toggle's next click sets the other level. A
// driver without hardware flow control is said so, and what was in force stays.
TEST_F(ShareWindow, TheLinesAClientSetsShowInTheTogglesAndTheWindowGoesOnFromThem) {
  devices.Script.LineEvents = true;
  window->Comm1->SetDeviceFactory(devices.Factory());
  TPty pty;
  Open(pty);
  ASSERT_TRUE(devices.Script.Dtr && devices.Script.Rts);
  TFrmShare* share = ShareRfc2217();
  ASSERT_NE(share, nullptr);
  TPySerialLine python(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share->Server().Port()));
  ASSERT_TRUE(python.Opened()) << python.Errors().toStdString();
  const QString address = share->lstClients->item(0)->text();
  TStatusItem* dtr = window->ModemLines->Dtr;
  TStatusItem* rts = window->ModemLines->Rts;

  const struct {
    const char* name;
    const char* value;
    QString note;
    bool dtr, rts;   // on the device, and as the toggles show them
    bool rtsUsable;  // the RTS toggle can be clicked
  } steps[] = {
      {"dtr", "0", QStringLiteral("将 DTR 设为 无效"), false, true, true},
      {"rts", "0", QStringLiteral("将 RTS 设为 无效"), false, false, true},
      {"rtscts", "1", QStringLiteral("将流控设为 RTS/CTS"), false, false, false},
      // Leaving the handshake raises RTS, as an opening does.
      {"rtscts", "0", QStringLiteral("将流控设为 无"), false, true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.name) + " " + step.value);
    EXPECT_EQ(python.Set(QString::fromLatin1(step.name), QString::fromLatin1(step.value)),
              QStringLiteral("ok"));
    EXPECT_EQ(LastNote(address), step.note) << LastLine().toStdString();
    EXPECT_EQ(devices.Script.Dtr, step.dtr);
    EXPECT_EQ(devices.Script.Rts, step.rts);
    EXPECT_EQ(dtr->isChecked(), step.dtr);
    EXPECT_EQ(window->ModemLines->ActionDtr->isChecked(), step.dtr);
    EXPECT_EQ(rts->isEnabled(), step.rtsUsable);
    if (step.rtsUsable) {
      EXPECT_EQ(rts->isChecked(), step.rts);
    } else {
      EXPECT_TRUE(rts->toolTip().contains(QStringLiteral("RTS/CTS"))) << rts->toolTip().toStdString();
    }
  }

  // The user's own flow choice reconfigures the line with the levels the client left.
  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::XonXoff)]->trigger();
  EXPECT_EQ(FarFlow(pty), std::make_pair(tcflag_t{IXON | IXOFF}, tcflag_t{0}));
  EXPECT_FALSE(devices.Script.Dtr) << "the client's DTR was undone";
  dtr->click();
  EXPECT_TRUE(devices.Script.Dtr) << "one click raises what shows as low";
  EXPECT_TRUE(dtr->isChecked());

  // A driver without hardware flow control leaves it off: said so, and XON/XOFF stays.
  devices.Script.NoHardwareFlow = true;
  EXPECT_EQ(python.Set(QStringLiteral("rtscts"), QStringLiteral("1")),
            QStringLiteral("refused remote rejected value for option 'control'"));
  EXPECT_EQ(LastNote(address), QStringLiteral("要求流控为 RTS/CTS，设备未接受，仍为 XON/XOFF"));
  EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: XON/XOFF"));
  EXPECT_EQ(FarFlow(pty), std::make_pair(tcflag_t{IXON | IXOFF}, tcflag_t{0}));
  EXPECT_TRUE(rts->isEnabled());
  EXPECT_TRUE(python.Close()) << python.Errors().toStdString();
  share->Stop();
  window->FlowControl->Choose(TFlowChoice::None);
}

// Another Tavrel whose component has XON/XOFF for its output only sets the two ways apart: the item says
// both, the menu has no choice checked, and the next opening keeps them; a choice of the user's sets both
// ways alike again.
TEST_F(ShareWindow, AnotherTavrelSetsTheTwoWaysApartAndTheWindowShowsBoth) {
  TPty pty;
  Open(pty);
  TFrmShare* share = ShareRfc2217();
  ASSERT_NE(share, nullptr);
  std::unique_ptr<TComm> far = FarTavrel(*share);
  far->SetOutx_XonXoffFlow(true);
  far->OpenPort();
  ASSERT_TRUE(WaitFor([&] { return LastLine().endsWith(QStringLiteral("] 将接收流控设为 无")); }))
      << LastLine().toStdString();
  const QString both = QStringLiteral("流控: 发送 XON/XOFF，接收 无");
  EXPECT_EQ(window->FlowControl->Item->text(), both);
  EXPECT_EQ(CheckedFlow(), -1);
  EXPECT_EQ(FarFlow(pty), std::make_pair(tcflag_t{IXON}, tcflag_t{0}));

  window->btnSwitch->click();
  EXPECT_EQ(window->FlowControl->Item->text(), both);
  Open(pty);
  EXPECT_EQ(FarFlow(pty), std::make_pair(tcflag_t{IXON}, tcflag_t{0}));

  window->FlowControl->Actions[static_cast<std::size_t>(TFlowChoice::None)]->trigger();
  EXPECT_EQ(window->FlowControl->Item->text(), QStringLiteral("流控: 无"));
  EXPECT_EQ(CheckedFlow(), static_cast<int>(TFlowChoice::None));
  EXPECT_EQ(FarFlow(pty), std::make_pair(tcflag_t{0}, tcflag_t{0}));
  far->ClosePort();
  share->Stop();
}

}  // namespace
