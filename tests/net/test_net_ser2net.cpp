// TComm against ser2net in front of pseudo-terminals: an RFC 2217 accepter and a plain TCP one. The test
// plays the serial device on each pseudo-terminal's master side.
#include <termios.h>

#include <functional>
#include <thread>

#include "ECommsError.h"
#include "NetCommFixture.h"
#include "NetPeers.h"
#include "Pty.h"

namespace {

speed_t Speed(const TPty& pty) {
  termios t{};
  // On Linux the master's terminal calls reach the slave's settings, which ser2net sets.
  if (::tcgetattr(pty.Master(), &t) != 0) {
    return 0;
  }
  return ::cfgetospeed(&t);
}

class NetSer2net : public NetCommFixture {
 protected:
  void SetUp() override {
    NetCommFixture::SetUp();
    ser2net = std::make_unique<TSer2net>(std::vector<TSer2net::TConnection>{
        {QStringLiteral("telnet(rfc2217),tcp"), rfcPty.SlavePath(), QStringLiteral("9600n81"), 0},
        {QStringLiteral("tcp"), rawPty.SlavePath(), QStringLiteral("19200n81"), 0},
    });
    ASSERT_TRUE(ser2net->Start()) << ser2net->Log().toStdString();
  }

  QString Rfc2217Name() const {
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(ser2net->Connection(0).Port);
  }
  QString TcpName() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(ser2net->Connection(1).Port); }

  // Passes `bytes` both ways between the port and the device: 1 MB takes a few seconds.
  void BothWays(TPty& device, const QByteArray& out, const QByteArray& in) {
    QByteArray arrived;
    std::thread reader([&] { arrived = device.Read(out.size(), std::chrono::seconds(60)); });
    const bool queued = Send(out);
    reader.join();
    ASSERT_TRUE(queued);
    ASSERT_EQ(arrived.size(), out.size());
    EXPECT_TRUE(arrived == out) << "port to device";

    bool written = false;
    std::thread writer([&] { written = device.Write(in); });
    const bool got = Receive(in.size(), 60000);
    writer.join();
    ASSERT_TRUE(written);
    ASSERT_TRUE(got);
    EXPECT_TRUE(received == in) << "device to port";
  }

  TPty rfcPty;
  TPty rawPty;
  std::unique_ptr<TSer2net> ser2net;
};

TEST_F(NetSer2net, Rfc2217SetsTheDevicesLine) {
  comm.SetCommName(Rfc2217Name());
  comm.SetBaudRate(115200);
  comm.OpenPort();
  EXPECT_TRUE(comm.AppliesLineSettings());
  // The settings go once ser2net agrees to the option, without the component waiting for it.
  ASSERT_TRUE(WaitFor([&] { return Speed(rfcPty) == B115200; })) << Speed(rfcPty);

  struct TStep {
    const char* name;
    std::function<void()> change;
    std::function<bool(const termios&)> seen;
  };
  const TStep steps[] = {
      {"57600 baud", [&] { comm.SetBaudRate(57600); },
       [](const termios& t) { return cfgetospeed(&t) == B57600; }},
      {"300 baud", [&] { comm.SetBaudRate(300); }, [](const termios& t) { return cfgetospeed(&t) == B300; }},
      {"230400 baud", [&] { comm.SetBaudRate(230400); },
       [](const termios& t) { return cfgetospeed(&t) == B230400; }},
      {"two stop bits", [&] { comm.SetStopBits(TStopBits::_2); },
       [](const termios& t) { return (t.c_cflag & CSTOPB) != 0; }},
      {"one stop bit", [&] { comm.SetStopBits(TStopBits::_1); },
       [](const termios& t) { return (t.c_cflag & CSTOPB) == 0; }},
      {"XON/XOFF out", [&] { comm.SetOutx_XonXoffFlow(true); },
       [](const termios& t) { return (t.c_iflag & IXON) != 0; }},
      {"XON/XOFF off", [&] { comm.SetOutx_XonXoffFlow(false); },
       [](const termios& t) { return (t.c_iflag & IXON) == 0; }},
      {"CTS flow", [&] { comm.SetOutx_CtsFlow(true); },
       [](const termios& t) { return (t.c_cflag & CRTSCTS) != 0; }},
      {"no CTS flow", [&] { comm.SetOutx_CtsFlow(false); },
       [](const termios& t) { return (t.c_cflag & CRTSCTS) == 0; }},
  };
  for (const TStep& step : steps) {
    step.change();
    EXPECT_TRUE(WaitFor([&] {
      termios t{};
      return ::tcgetattr(rfcPty.Master(), &t) == 0 && step.seen(t);
    })) << step.name;
  }
  // DTR and RTS go to ser2net, which never answers them on a pseudo-terminal; nothing waits for that.
  EXPECT_EQ(comm.SetDtr(false), TCommStatus::Ok);
  EXPECT_EQ(comm.SetRts(false), TCommStatus::Ok);
  EXPECT_EQ(comm.SetBreak(true), TCommStatus::Ok);
  EXPECT_EQ(comm.SetBreak(false), TCommStatus::Ok);
  // Parity reaches ser2net's tcsetattr but a pseudo-terminal drops it; the line still carries bytes after.
  comm.SetParity(TParity::Even);
  comm.SetBaudRate(38400);
  ASSERT_TRUE(WaitFor([&] { return Speed(rfcPty) == B38400; }));
  ASSERT_TRUE(Send("after"));
  EXPECT_EQ(rfcPty.Read(5), "after");
  EXPECT_EQ(hangups, 0);
}

TEST_F(NetSer2net, Rfc2217CarriesEveryByteValueBothWays) {
  comm.SetCommName(Rfc2217Name());
  comm.SetBaudRate(115200);
  comm.OpenPort();
  // ser2net has the device open and set up once our baud rate is on it.
  ASSERT_TRUE(WaitFor([&] { return Speed(rfcPty) == B115200; }));
  BothWays(rfcPty, Random(1 << 20, 5), Random(1 << 20, 6));
  EXPECT_EQ(hangups, 0);
}

TEST_F(NetSer2net, PlainTcpCarriesEveryByteValueBothWaysAndTakesNoSettings) {
  comm.SetCommName(TcpName());
  comm.OpenPort();
  EXPECT_FALSE(comm.AppliesLineSettings());
  ASSERT_TRUE(WaitFor([&] { return Speed(rawPty) == B19200; }));
  comm.SetBaudRate(115200);
  BothWays(rawPty, Random(1 << 20, 7), Random(1 << 20, 8));
  EXPECT_EQ(Speed(rawPty), B19200) << "ser2net's own settings stand";
  EXPECT_EQ(hangups, 0);
}

TEST_F(NetSer2net, StoppingSer2netHangsThePortsUpAndTheyOpenAgainOnceItIsBack) {
  for (const bool rfc2217 : {true, false}) {
    SCOPED_TRACE(rfc2217 ? "RFC 2217" : "plain TCP");
    hangups = 0;
    received.clear();
    comm.SetCommName(rfc2217 ? Rfc2217Name() : TcpName());
    comm.SetBaudRate(9600);
    comm.OpenPort();
    TPty& device = rfc2217 ? rfcPty : rawPty;
    ASSERT_TRUE(WaitFor([&] { return Speed(device) == (rfc2217 ? B9600 : B19200); }));
    ASSERT_TRUE(device.Write("last words"));
    ASSERT_TRUE(Receive(10));
    ser2net->Stop();
    ASSERT_TRUE(WaitFor([&] { return hangups > 0; }));
    EXPECT_EQ(received, "last words");
    comm.ClosePort();
    EXPECT_EQ(hangups, 1);

    // While it is away the port does not open; once it is back on the same address, it does.
    EXPECT_THROW(comm.OpenPort(), ECommsError);
    ASSERT_TRUE(ser2net->Start(true)) << ser2net->Log().toStdString();
    comm.OpenPort();
    ASSERT_TRUE(WaitFor([&] { return Speed(device) == (rfc2217 ? B9600 : B19200); }));
    ASSERT_TRUE(Send("again"));
    EXPECT_EQ(device.Read(5), "again");
    comm.ClosePort();
  }
}

}  // namespace
