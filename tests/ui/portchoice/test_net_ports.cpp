// Network addresses in the port box, through the real window against real peers on 127.0.0.1: ser2net in
// front of a pseudo-terminal (the test plays the board on its master side), a listener that never answers,
// a refused port and a name that does not resolve.
#include <cerrno>

#include <QAction>
#include <QStatusBar>
#include <QTimer>

#include "NetConnect.h"
#include "NetPeers.h"
#include "NetPorts.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TerminalFixture.h"

namespace {

class NetPorts : public TerminalTest {
 protected:
  // Types the address and clicks the switch; the connection is made while the window runs.
  void OpenAddress(const QString& name) {
    window->ComboBox1->setEditText(name);
    window->btnSwitch->click();
    ASSERT_TRUE(WaitFor([&] { return window->PortOpen || !boxes.empty(); }, 10000));
    ASSERT_TRUE(window->PortOpen) << boxes.back().text.toStdString();
  }

  QString Address(const char* scheme, quint16 port) const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(port);
  }

  bool Connecting() const { return window->NetConnect->Busy(); }

  void TearDown() override {
    if (Connecting()) {
      window->btnSwitch->click();
    }
    TerminalTest::TearDown();
  }
};

TEST_F(NetPorts, TypedAddressOpensAndBytesPassBothWays) {
  TPty rfcPty;
  TPty rawPty;
  TSer2net ser2net(
      {{QStringLiteral("telnet(rfc2217),tcp"), rfcPty.SlavePath(), QStringLiteral("115200n81"), 0},
       {QStringLiteral("tcp"), rawPty.SlavePath(), QStringLiteral("115200n81"), 0}});
  ASSERT_TRUE(ser2net.Start()) << ser2net.Log().toStdString();
  const struct {
    const char* scheme;
    TPty* pty;
    quint16 port;
    bool lineSettingsApply;
  } cases[] = {
      {"rfc2217", &rfcPty, ser2net.Connection(0).Port, true},
      {"tcp", &rawPty, ser2net.Connection(1).Port, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    const QString name = Address(c.scheme, c.port);
    ASSERT_NO_FATAL_FAILURE(OpenAddress(name));
    EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("单击关闭"));
    EXPECT_FALSE(window->ComboBox1->isEnabled());
    EXPECT_FALSE(window->ConnectingItem->isVisible());
    // Only a raw port says that line settings do not apply.
    EXPECT_EQ(window->LineSettingsItem->isVisible(), !c.lineSettingsApply);

    // Every byte value, 0xFF (Telnet's escape) included, both ways.
    QByteArray all;
    for (int i = 0; i < 256; ++i) {
      all.append(static_cast<char>(i));
    }
    Receive(*c.pty, all);
    window->cbsendHex->setChecked(true);
    window->Memo2->setPlainText(QStringLiteral("FF 00 41 0D FF"));
    window->btnSend->click();
    EXPECT_EQ(ReadWhileRunning(*c.pty, 5), QByteArray("\xFF\x00\x41\x0D\xFF", 5));
    window->cbsendHex->setChecked(false);
    EXPECT_TRUE(LastLine().contains(QStringLiteral("发送】 FF 00 41 0D FF"))) << LastLine().toStdString();

    window->btnSwitch->click();
    EXPECT_FALSE(window->PortOpen);
    EXPECT_FALSE(window->LineSettingsItem->isVisible());
    EXPECT_TRUE(boxes.empty());
  }

  // Both addresses are kept, the latest first, and listed after the local ports, in this window and the
  // next one.
  const QStringList kept = RememberedNetPorts();
  ASSERT_GE(kept.size(), 2);
  EXPECT_EQ(kept[0], Address("tcp", cases[1].port));
  EXPECT_EQ(kept[1], Address("rfc2217", cases[0].port));
  window = std::make_unique<TFrmMain>();
  const int first = window->ComboBox1->findData(kept[0]);
  const int second = window->ComboBox1->findData(kept[1]);
  ASSERT_GE(first, 0);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(window->ComboBox1->itemText(first), kept[0]) << "shown whole, scheme and all";
  for (int i = first; i < window->ComboBox1->count(); ++i) {
    EXPECT_TRUE(IsNetworkPort(window->ComboBox1->itemData(i).toString())) << "local ports come first";
  }
}

TEST_F(NetPorts, UdpAddressWithItsOwnLocalPortCarriesDatagramsBothWays) {
  const quint16 ours = FreePort(true);
  const quint16 peer = FreePort(true);
  TPeerProcess socat(QStringLiteral("socat"),
                     {QStringLiteral("STDIO"),
                      QStringLiteral("UDP-DATAGRAM:127.0.0.1:%1,bind=127.0.0.1:%2").arg(ours).arg(peer)});
  ASSERT_TRUE(socat.Started());
  ASSERT_TRUE(WaitFor([&] { return UdpBound(peer); }));
  ASSERT_NO_FATAL_FAILURE(
      OpenAddress(QStringLiteral("udp://127.0.0.1:%1?bind=127.0.0.1:%2").arg(peer).arg(ours)));
  EXPECT_TRUE(window->LineSettingsItem->isVisible());

  window->Memo2->setPlainText(QStringLiteral("ping"));
  window->btnSend->click();
  ASSERT_TRUE(WaitFor([&] { return socat.Output() == "ping"; })) << socat.Output().toStdString();
  socat.Write("pong");
  ASSERT_TRUE(WaitFor([&] { return window->RxCount == 4; }));
  EXPECT_TRUE(LastLine().endsWith(QStringLiteral("收到】 pong"))) << LastLine().toStdString();
}

TEST_F(NetPorts, RememberedAddressesAreBounded) {
  for (int i = 0; i < kRememberedNetPortsMax + 5; ++i) {
    RememberNetPort(QStringLiteral("tcp://host%1:7000").arg(i));
  }
  RememberNetPort(QStringLiteral("tcp://host3:7000"));
  const QStringList kept = RememberedNetPorts();
  ASSERT_EQ(kept.size(), kRememberedNetPortsMax);
  EXPECT_EQ(kept[0], QStringLiteral("tcp://host3:7000")) << "reopened goes to the front, once";
  EXPECT_EQ(kept.count(QStringLiteral("tcp://host3:7000")), 1);
  EXPECT_EQ(kept[1], QStringLiteral("tcp://host%1:7000").arg(kRememberedNetPortsMax + 4));
}

TEST_F(NetPorts, FailuresGiveTheOpenMessageWithAReasonToActOn) {
  const quint16 closed = FreePort();
  TFullListener blackhole;
  ASSERT_TRUE(blackhole.Full());
  const struct {
    const char* name;
    QString address;
    QString reason;      // in the second line
    QString notWritten;  // never in it
  } cases[] = {
      {"refused", Address("tcp", closed), QStringLiteral("拒绝了连接"), QString()},
      {"refused rfc2217", Address("rfc2217", closed), QStringLiteral("Connection refused"), QString()},
      // The resolver's failure must not read like a missing device.
      {"name without address", QStringLiteral("tcp://no-such-host.invalid:7000"),
       QStringLiteral("找不到主机 no-such-host.invalid：请检查地址中的主机名"), QStringLiteral("设备不存在")},
      {"malformed", QStringLiteral("tcp://127.0.0.1"), QStringLiteral("网络地址格式有误"), QString()},
      // After the 5 s the connection is given.
      {"no answer", Address("rfc2217", blackhole.Port()),
       QStringLiteral("主机 127.0.0.1 没有应答：请检查地址、网络和防火墙（Connection timed out）"),
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    window->ComboBox1->setEditText(c.address);
    window->btnSwitch->click();
    ASSERT_TRUE(WaitFor([&] { return !boxes.empty(); }, 20000));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    const QStringList lines = boxes[0].text.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << boxes[0].text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Error opening serial port.")) << "as for a local port";
    EXPECT_TRUE(lines[1].contains(c.reason)) << lines[1].toStdString();
    EXPECT_TRUE(c.notWritten.isEmpty() || !lines[1].contains(c.notWritten)) << lines[1].toStdString();
    EXPECT_TRUE(!lines[1].contains(QStringLiteral("No such device")));
    // Closed as before, ready for another try.
    EXPECT_FALSE(window->PortOpen);
    EXPECT_FALSE(Connecting());
    EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("打开串口"));
    EXPECT_TRUE(window->ComboBox1->isEnabled());
    EXPECT_FALSE(window->ConnectingItem->isVisible());
    EXPECT_EQ(window->ComboBox1->currentText(), c.address) << "the typed address stays";
  }
  EXPECT_TRUE(RememberedNetPorts().filter(QString::number(closed)).isEmpty()) << "only opened ports are kept";
}

TEST_F(NetPorts, WindowRunsWhileAHostDoesNotAnswerAndTheSwitchCancels) {
  TFullListener blackhole;
  ASSERT_TRUE(blackhole.Full());
  window->ComboBox1->setEditText(Address("tcp", blackhole.Port()));
  window->btnSwitch->click();
  // The click has returned with the connection still pending: the window shows it and stays locked.
  ASSERT_TRUE(Connecting());
  EXPECT_TRUE(window->ConnectingItem->isVisible());
  EXPECT_EQ(window->ConnectingItem->text(), QStringLiteral("正在连接…"));
  EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("取消连接"));
  EXPECT_FALSE(window->ComboBox1->isEnabled());
  EXPECT_FALSE(window->PortOpen);
  // The event loop runs meanwhile: a posted event is handled while the connection still waits.
  bool handled = false;
  QTimer::singleShot(0, window.get(), [&] { handled = true; });
  ASSERT_TRUE(WaitFor([&] { return handled; }, 2000));
  EXPECT_TRUE(Connecting());
  EXPECT_FALSE(window->PortOpen);

  // The switch cancels: closed at once, without a message, now and when the abandoned attempt ends.
  window->btnSwitch->click();
  EXPECT_FALSE(Connecting());
  EXPECT_FALSE(window->PortOpen);
  EXPECT_EQ(window->btnSwitch->text(), QStringLiteral("打开串口"));
  EXPECT_TRUE(window->ComboBox1->isEnabled());
  EXPECT_FALSE(window->ConnectingItem->isVisible());

  // A port opened after it is the one open, and nothing of the cancelled attempt shows up later.
  TPty pty;
  TSer2net ser2net({{QStringLiteral("tcp"), pty.SlavePath(), QStringLiteral("115200n81"), 0}});
  ASSERT_TRUE(ser2net.Start()) << ser2net.Log().toStdString();
  ASSERT_NO_FATAL_FAILURE(OpenAddress(Address("tcp", ser2net.Connection(0).Port)));
  Receive(pty, "after");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(window->Comm1->CommName(), Address("tcp", ser2net.Connection(0).Port));
}

TEST_F(NetPorts, ClosingTheWindowWhileConnectingAbandonsTheAttempt) {
  TFullListener blackhole;
  ASSERT_TRUE(blackhole.Full());
  window->ComboBox1->setEditText(Address("rfc2217", blackhole.Port()));
  window->btnSwitch->click();
  ASSERT_TRUE(Connecting());
  window.reset();  // must neither wait for the connection nor leave anything behind to call it
  window = std::make_unique<TFrmMain>();
  bool handled = false;
  QTimer::singleShot(0, window.get(), [&] { handled = true; });
  ASSERT_TRUE(WaitFor([&] { return handled; }));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(NetPorts, AServerThatGoesIsAHangUpAndAutoReconnectBringsItBack) {
  TPty pty;
  TSer2net ser2net(
      {{QStringLiteral("telnet(rfc2217),tcp"), pty.SlavePath(), QStringLiteral("115200n81"), 0}});
  ASSERT_TRUE(ser2net.Start()) << ser2net.Log().toStdString();
  const QString name = Address("rfc2217", ser2net.Connection(0).Port);
  window->ActionReconnect->setChecked(true);
  ASSERT_NO_FATAL_FAILURE(OpenAddress(name));
  Receive(pty, "before");

  ser2net.Stop();
  ASSERT_TRUE(WaitFor([&] { return !window->PortOpen; }, 10000));
  EXPECT_TRUE(
      window->Memo1->Text().contains(QStringLiteral(" 断开】 串口 ") + name + QStringLiteral(" 已断开：")))
      << window->Memo1->Text().toStdString();
  EXPECT_TRUE(boxes.empty()) << "a hang-up is a line, not a dialog";

  ASSERT_TRUE(ser2net.Start(true)) << ser2net.Log().toStdString();
  ASSERT_TRUE(WaitFor([&] { return window->PortOpen; }, 20000));
  EXPECT_TRUE(LastLine().contains(QStringLiteral(" 重连】 串口 ") + name + QStringLiteral(" 已重新打开")))
      << LastLine().toStdString();
  EXPECT_TRUE(boxes.empty()) << "failed attempts while the server was away are quiet";
  EXPECT_EQ(window->Comm1->CommName(), name);
  Receive(pty, "after");
  window->Memo2->setPlainText(QStringLiteral("hi"));
  window->btnSend->click();
  EXPECT_EQ(ReadWhileRunning(pty, 2), QByteArray("hi"));
}

// The second line for each code the device layer gives for a network port, including those no peer here
// can produce (an unreachable network).
TEST(NetOpenFailureReason, SaysWhatToCheckForEachCode) {
  const QString name = QStringLiteral("rfc2217://lab-pi:7001");
  const struct {
    int error;
    QString address;
    QString reason;
  } cases[] = {
      {0, name, QString()},
      {ENXIO, name, QStringLiteral("找不到主机 lab-pi：请检查地址中的主机名是否写对（名称无法解析）")},
      {ECONNREFUSED, name,
       QStringLiteral(
           "lab-pi 拒绝了连接：请确认该主机的端口 7001 上有服务（如 ser2net）在监听（Connection refused）")},
      {ETIMEDOUT, name,
       QStringLiteral("主机 lab-pi 没有应答：请检查地址、网络和防火墙（Connection timed out）")},
      {ENETUNREACH, name, QStringLiteral("无法到达主机 lab-pi：请检查网络连接（Network is unreachable）")},
      {EHOSTUNREACH, name, QStringLiteral("无法到达主机 lab-pi：请检查网络连接（No route to host）")},
      {EINVAL, QStringLiteral("tcp://lab-pi"),
       QStringLiteral("网络地址格式有误：请写成 tcp://主机:端口、udp://主机:端口 或 rfc2217://主机:端口")},
      // Any other code: the system's own words.
      {EMFILE, name, QStringLiteral("Too many open files")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NetOpenFailureReason(c.error, c.address), c.reason) << c.error;
  }
}

}  // namespace
