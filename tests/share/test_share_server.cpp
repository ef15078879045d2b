// Sharing an open port: TComm on a pseudo-terminal (the test plays the device), clients on real loopback
// connections, and pySerial's RFC 2217 client setting the line through the shared port and being told
// what the device took.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <thread>

#include "../serial/FakeDevice.h"
#include "CommCodes.h"
#include "NetPeers.h"
#include "Pty.h"
#include "ShareServer.h"
#include "TComm.h"
#include "WaitFor.h"
#include "net/Telnet.h"

namespace {

// A client on a blocking socket of its own, read by a thread (so the test's event loop stays free).
class TClient {
 public:
  explicit TClient(quint16 port, bool read = true) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (read) {
      reader_ = std::thread([this] {
        char buffer[65536];
        for (;;) {
          const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
          if (n <= 0) {
            closed_ = true;
            return;
          }
          std::lock_guard lock(lock_);
          got_.append(buffer, n);
        }
      });
    }
  }
  ~TClient() {
    ::shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) {
      reader_.join();
    }
    ::close(fd_);
  }
  bool Connected() const { return connected_; }
  bool Closed() const { return closed_; }
  void Send(const QByteArray& bytes) {
    ::send(fd_, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
  }
  // A copy of its own: a shared one would be freed by the reader's next append.
  QByteArray Got() {
    std::lock_guard lock(lock_);
    return QByteArray(got_.constData(), got_.size());
  }
  // Without copying: a wait that polls this over tens of megabytes would copy them at every look.
  qsizetype GotSize() {
    std::lock_guard lock(lock_);
    return got_.size();
  }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::atomic<bool> closed_{false};
  std::mutex lock_;
  QByteArray got_;
  std::thread reader_;
};

// The four bytes of a rate as RFC 2217 sends them.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

QByteArray Bytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

class ShareServer : public testing::Test {
 protected:
  void SetUp() override {
    comm.SetCommName(pty.SlavePath());
    comm.SetOutx_XonXoffFlow(false);
    comm.SetInx_XonXoffFlow(false);
    comm.OnReceiveData = [this](QObject*, const char* bytes, std::uint16_t n) {
      share.PortReceived(bytes, n);
    };
    comm.OpenPort();
    QObject::connect(&share, &TShareServer::ClientSent,
                     [this](const QByteArray& bytes, const QString& address) {
                       sent += bytes;
                       senders << address;
                     });
    QObject::connect(&share, &TShareServer::LineSet,
                     [this](const QString& address, const TShareLineChange& change) {
                       lineSets.push_back({address, change});
                     });
    QObject::connect(
        &share, &TShareServer::ControlSet,
        [this](const QString&, const TShareControlChange& change) { controlSets.push_back(change); });
    QObject::connect(&share, &TShareServer::ClientDropped,
                     [this](const QString& address, TShareServer::TDropReason reason) {
                       dropped.push_back({address, reason});
                     });
  }
  void TearDown() override {
    share.Close();
    comm.ClosePort();
  }

  // Reads the device side on a thread of its own while the event loop runs the server.
  QByteArray ReadDevice(qsizetype count) {
    std::atomic<bool> done{false};
    QByteArray got;
    std::thread reader([&] {
      got = pty.Read(count, std::chrono::seconds(20));
      done = true;
    });
    WaitFor([&] { return done.load(); }, 30000);
    reader.join();
    return got;
  }

  static QByteArray Random(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    }
    return bytes;
  }

  // Reopens the port on a wrapped device whose driver the test scripts.
  void ReopenOnFakeDevice() {
    comm.ClosePort();
    comm.SetDeviceFactory(devices.Factory());
    comm.OpenPort();
  }

  TPty pty;
  // Before the component: its device goes first.
  TFakeDevices devices;
  TComm comm;
  TShareServer share{comm};
  // Every TShareServer::LineSet, with the client that asked.
  std::vector<std::pair<QString, TShareLineChange>> lineSets;
  std::vector<TShareControlChange> controlSets;
  QByteArray sent;
  QStringList senders;
  std::vector<std::pair<QString, TShareServer::TDropReason>> dropped;
};

TEST_F(ShareServer, ListensOnLoopbackByDefaultAndMirrorsThePortToEveryClient) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Raw)) << share.ErrorText().toStdString();
  EXPECT_TRUE(Listening(share.Port()));
  TClient a(share.Port());
  TClient b(share.Port());
  ASSERT_TRUE(a.Connected() && b.Connected());
  ASSERT_TRUE(WaitFor([&] { return share.ClientCount() == 2; }));

  const QByteArray fromDevice = Random(300000);
  ASSERT_TRUE(pty.Write(fromDevice));
  ASSERT_TRUE(
      WaitFor([&] { return a.Got().size() >= fromDevice.size() && b.Got().size() >= fromDevice.size(); }));
  EXPECT_TRUE(a.Got() == fromDevice);
  EXPECT_TRUE(b.Got() == fromDevice);

  const QByteArray fromClient = Random(100000);
  a.Send(fromClient);
  EXPECT_EQ(ReadDevice(fromClient.size()), fromClient);
  ASSERT_TRUE(WaitFor([&] { return sent.size() >= fromClient.size(); }));
  EXPECT_TRUE(sent == fromClient);
  ASSERT_FALSE(senders.isEmpty());
  EXPECT_TRUE(senders.first().startsWith(QStringLiteral("127.0.0.1:"))) << senders.first().toStdString();
}

TEST_F(ShareServer, TurnsAwayTheNinthClient) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Raw));
  std::vector<std::unique_ptr<TClient>> clients;
  for (int i = 0; i < TShareServer::MaxClients; ++i) {
    clients.push_back(std::make_unique<TClient>(share.Port()));
  }
  ASSERT_TRUE(WaitFor([&] { return share.ClientCount() == TShareServer::MaxClients; }));
  TClient ninth(share.Port());
  ASSERT_TRUE(WaitFor([&] { return ninth.Closed(); }));
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].second, TShareServer::TDropReason::TooMany);
  EXPECT_EQ(share.ClientCount(), TShareServer::MaxClients);
  // One leaves, and there is room again.
  clients.pop_back();
  ASSERT_TRUE(WaitFor([&] { return share.ClientCount() == TShareServer::MaxClients - 1; }));
  TClient again(share.Port());
  ASSERT_TRUE(WaitFor([&] { return share.ClientCount() == TShareServer::MaxClients; }));
  EXPECT_FALSE(again.Closed());
}

TEST_F(ShareServer, AClientThatDoesNotReadIsDroppedAndHoldsNobodyUp) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Raw));
  TClient reader(share.Port());
  TClient sleeper(share.Port(), false);
  const int small = 4096;
  ::setsockopt(sleeper.Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ASSERT_TRUE(WaitFor([&] { return share.ClientCount() == 2; }));
  // 40 MB through the owner's hand-over, as the port's reader would give it.
  const QByteArray block = Random(65536);
  qsizetype total = 0;
  for (int i = 0; i < 640; ++i) {
    share.PortReceived(block.constData(), block.size());
    total += block.size();
    // At the pace of a client that reads: a port floods no faster than its readers take it in.
    ASSERT_TRUE(WaitFor([&] { return reader.GotSize() >= total - (1 << 20); }));
  }
  ASSERT_TRUE(WaitFor([&] { return reader.GotSize() >= total; }, 30000));
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].second, TShareServer::TDropReason::TooSlow);
  EXPECT_EQ(share.ClientCount(), 1);
  EXPECT_EQ(reader.Got().size(), total);
}

// pySerial's client, run as the far user would run it: it sets 57600 baud and 8N1, writes, then reads.
TEST_F(ShareServer, PySerialSetsTheLineAndReadsAndWritesInRfc2217Mode) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Rfc2217));
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("client.py"));
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(import sys, serial
port = serial.serial_for_url(sys.argv[1] + '?timeout=30', baudrate=57600, timeout=10)
port.write(bytes(range(256)))
port.flush()
print('ready', flush=True)
data = port.read(int(sys.argv[2]))
print(data.hex(), flush=True)
port.close()
)");
  file.close();
  const QByteArray toClient = QByteArray("from the device \xFF\xFF and on") + Random(3000);
  // Debian's interpreter, the one python3-serial is installed for (another python3 may come first on PATH).
  TPeerProcess python(
      QStringLiteral("/usr/bin/python3"),
      {script, QStringLiteral("rfc2217://127.0.0.1:%1").arg(share.Port()), QString::number(toClient.size())});
  ASSERT_TRUE(python.Started());
  ASSERT_TRUE(WaitFor(
      [&] { return python.Output().contains("ready") || python.Process().state() == QProcess::NotRunning; },
      40000));
  ASSERT_TRUE(python.Output().contains("ready")) << python.Errors().toStdString();
  EXPECT_EQ(comm.BaudRate(), 57600u);
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 57600u);
  QByteArray all;
  for (int i = 0; i < 256; ++i) {
    all.append(static_cast<char>(i));
  }
  EXPECT_EQ(ReadDevice(256), all);
  ASSERT_TRUE(pty.Write(toClient));
  ASSERT_TRUE(WaitFor([&] { return python.Process().state() == QProcess::NotRunning; }, 20000));
  const QList<QByteArray> lines = python.Output().trimmed().split('\n');
  ASSERT_EQ(lines.size(), 2) << python.Output().toStdString() << python.Errors().toStdString();
  EXPECT_EQ(QByteArray::fromHex(lines[1]), toClient);
  EXPECT_EQ(python.Process().exitCode(), 0) << python.Errors().toStdString();
}

// Another Tavrel, as a client of the shared port, sets the line through it.
TEST_F(ShareServer, TavrelsOwnClientSetsTheBaudRateThroughTheSharedPort) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Rfc2217));
  TComm far;
  far.SetCommName(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share.Port()));
  far.SetBaudRate(230400);
  far.SetOutx_XonXoffFlow(false);
  far.SetInx_XonXoffFlow(false);
  QByteArray got;
  far.OnReceiveData = [&](QObject*, const char* bytes, std::uint16_t n) { got.append(bytes, n); };
  far.OpenPort();
  ASSERT_TRUE(WaitFor([&] { return comm.BaudRate() == 230400u; }));
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 230400u);
  const QByteArray bytes = Random(5000);
  ASSERT_TRUE(far.SendBytes(bytes.constData(), static_cast<std::uint16_t>(bytes.size())));
  EXPECT_EQ(ReadDevice(bytes.size()), bytes);
  ASSERT_TRUE(pty.Write(bytes));
  ASSERT_TRUE(WaitFor([&] { return got.size() >= bytes.size(); }));
  EXPECT_TRUE(got == bytes);
  far.ClosePort();
}

// A client's change is read back from the device: taken, it is told as in force; refused (a pseudo-
// terminal keeps 8 data bits), the line stays as it was and pySerial is told so, not told it took.
TEST_F(ShareServer, PySerialIsAnsweredWithTheLineInForce) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Rfc2217));
  comm.SetBaudRate(115200);
  TPySerialLine python(QStringLiteral("rfc2217://127.0.0.1:%1").arg(share.Port()));
  ASSERT_TRUE(python.Opened()) << python.Errors().toStdString();
  EXPECT_TRUE(lineSets.empty()) << "the client asked for the line in force";

  using TSetting = TShareLineChange::TSetting;
  struct TStep {
    const char* name;
    const char* value;
    const char* outcome;
    TShareLineChange change;  // Setting, Asked, Before, InForce
  };
  const std::vector<TStep> steps = {
      {"baudrate", "9600", "ok", {TSetting::BaudRate, 9600, 115200, 9600}},
      {"stopbits", "2", "ok", {TSetting::StopBits, 2, 0, 2}},
      {"bytesize", "7", "refused remote rejected value for option 'datasize'", {TSetting::ByteSize, 2, 3, 3}},
      {"parity", "E", "refused remote rejected value for option 'parity'", {TSetting::Parity, 2, 0, 0}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t before = lineSets.size();
    EXPECT_EQ(python.Set(QString::fromLatin1(step.name), QString::fromLatin1(step.value)).toStdString(),
              step.outcome);
    ASSERT_EQ(lineSets.size(), before + 1);
    const auto& [address, change] = lineSets.back();
    EXPECT_TRUE(address.startsWith(QStringLiteral("127.0.0.1:"))) << address.toStdString();
    EXPECT_EQ(change.Setting, step.change.Setting);
    EXPECT_EQ(change.Asked, step.change.Asked);
    EXPECT_EQ(change.Before, step.change.Before);
    EXPECT_EQ(change.InForce, step.change.InForce);
    EXPECT_FALSE(change.PortClosed);
  }
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 9600u);
  EXPECT_TRUE(PtyTwoStopBits(pty.Master()));
  EXPECT_EQ(comm.BaudRate(), 9600u);
  EXPECT_EQ(comm.StopBits(), TStopBits::_2);
  EXPECT_EQ(comm.ByteSize(), TByteSize::_8) << "the refused value is not kept";
  EXPECT_EQ(comm.Parity(), TParity::None);
  EXPECT_TRUE(python.Close()) << python.Errors().toStdString();
}

// On a device that takes what it is asked (a UART), parity reaches the line at once, and a rate its driver
// cannot make is answered with the rate in force, which the line keeps.
TEST_F(ShareServer, ARateTheDriverRefusesIsAnsweredWithTheRateInForce) {
  devices.Script.MaxBaud = 115200;
  devices.Script.TakesFrame = true;
  comm.SetBaudRate(115200);
  ReopenOnFakeDevice();
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Rfc2217));
  TClient client(share.Port());
  ASSERT_TRUE(client.Connected());
  client.Send(Bytes(telnet::Negotiation(telnet::Will, telnet::OptComPort)));

  struct TCase {
    const char* name;
    std::string command;
    std::string answer;
    TShareLineChange change;
  };
  using TSetting = TShareLineChange::TSetting;
  namespace cpo = telnet::cpo;
  const std::vector<TCase> cases = {
      {"refused rate",
       telnet::ComPortCommand(cpo::SetBaudRate, Be32(921600)),
       telnet::ComPortCommand(cpo::SetBaudRate + cpo::ServerOffset, Be32(115200)),
       {TSetting::BaudRate, 921600, 115200, 115200}},
      {"even parity",
       telnet::ComPortCommand(cpo::SetParity, std::uint8_t{3}),
       telnet::ComPortCommand(cpo::SetParity + cpo::ServerOffset, std::uint8_t{3}),
       {TSetting::Parity, 2, 0, 2}},
      {"7 data bits",
       telnet::ComPortCommand(cpo::SetDataSize, std::uint8_t{7}),
       telnet::ComPortCommand(cpo::SetDataSize + cpo::ServerOffset, std::uint8_t{7}),
       {TSetting::ByteSize, 2, 3, 2}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t states = devices.States.size();
    const std::size_t before = lineSets.size();
    client.Send(Bytes(c.command));
    ASSERT_TRUE(WaitFor([&] { return client.Got().contains(Bytes(c.answer)); }))
        << client.Got().toHex().toStdString();
    ASSERT_EQ(lineSets.size(), before + 1);
    EXPECT_EQ(lineSets.back().second.Asked, c.change.Asked);
    EXPECT_EQ(lineSets.back().second.Before, c.change.Before);
    EXPECT_EQ(lineSets.back().second.InForce, c.change.InForce);
    EXPECT_GT(devices.States.size(), states) << "the line was written at once";
  }
  EXPECT_EQ(comm.BaudRate(), 115200u);
  EXPECT_EQ(PtyOutputSpeed(pty.Master()), 115200u) << "the line is back at the rate in force";
  EXPECT_TRUE(comm.LineSettingsTaken());
  EXPECT_EQ(devices.States.back().Parity, 2);
  EXPECT_EQ(devices.States.back().ByteSize, 7);
  comm.ClosePort();
}

// Queries answer the line as it is now, whoever changed it; a closed port takes no change.
TEST_F(ShareServer, EveryClientIsToldTheLineAsItIsNowAndAClosedPortTakesNothing) {
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Rfc2217));
  TClient a(share.Port());
  TClient b(share.Port());
  const QByteArray will = Bytes(telnet::Negotiation(telnet::Will, telnet::OptComPort));
  a.Send(will);
  b.Send(will);
  namespace cpo = telnet::cpo;
  const QByteArray rateAnswer57600 =
      Bytes(telnet::ComPortCommand(cpo::SetBaudRate + cpo::ServerOffset, Be32(57600)));
  a.Send(Bytes(telnet::ComPortCommand(cpo::SetBaudRate, Be32(57600))));
  ASSERT_TRUE(WaitFor([&] { return a.Got().contains(rateAnswer57600); }));
  b.Send(Bytes(telnet::ComPortCommand(cpo::SetBaudRate, Be32(0))));
  EXPECT_TRUE(WaitFor([&] { return b.Got().contains(rateAnswer57600); })) << b.Got().toHex().toStdString();

  comm.ClosePort();
  const std::size_t before = lineSets.size();
  a.Send(Bytes(telnet::ComPortCommand(cpo::SetBaudRate, Be32(9600))));
  ASSERT_TRUE(WaitFor([&] { return lineSets.size() == before + 1; }));
  EXPECT_TRUE(lineSets.back().second.PortClosed);
  EXPECT_TRUE(lineSets.back().second.Refused());
  EXPECT_EQ(lineSets.back().second.InForce, 57600u);
  EXPECT_EQ(comm.BaudRate(), 57600u) << "the next opening sets what the window shows";
  comm.OpenPort();
}

// SET-CONTROL on a device with modem lines: flow control without a direction is set both ways, the input
// alone only between none and XON/XOFF; the device's flow control is read back (the pseudo-terminal's
// settings are seen from its far side), and every request is answered with what is in force after it.
TEST_F(ShareServer, FlowControlAndTheLinesAreSetAsTheDeviceTakesThemAndAnsweredSo) {
  devices.Script.LineEvents = true;
  ReopenOnFakeDevice();
  ASSERT_TRUE(share.Listen(TShareServer::TMode::Rfc2217));
  TClient client(share.Port());
  ASSERT_TRUE(client.Connected());
  client.Send(Bytes(telnet::Negotiation(telnet::Will, telnet::OptComPort)));

  using TFlow = TShareFlow;
  using TControl = TShareControlChange::TControl;
  using TRefusal = TShareControlChange::TRefusal;
  namespace cpo = telnet::cpo;
  struct TCase {
    const char* name;
    std::uint8_t value;
    std::uint8_t answer;
    bool reported;  // a ControlSet is raised
    TControl control;
    TRefusal refusal;
    TFlow output, input;
    tcflag_t iflag, cflag;  // on the far side
    bool dtr, rts;          // on the device
    bool lines = true;      // the device has modem lines
    bool noHardwareFlow = false;
  };
  const TCase cases[] = {
      {"XON/XOFF", cpo::OutFlowXonXoff, cpo::OutFlowXonXoff, true, TControl::Flow, TRefusal::None,
       TFlow::XonXoff, TFlow::XonXoff, IXON | IXOFF, 0, true, true},
      {"XON/XOFF again", cpo::OutFlowXonXoff, cpo::OutFlowXonXoff, false, TControl::Flow, TRefusal::None,
       TFlow::XonXoff, TFlow::XonXoff, IXON | IXOFF, 0, true, true},
      {"input alone to none", cpo::InFlowNone, cpo::InFlowNone, true, TControl::InputFlow, TRefusal::None,
       TFlow::XonXoff, TFlow::None, IXON, 0, true, true},
      {"hardware", cpo::OutFlowHardware, cpo::OutFlowHardware, true, TControl::Flow, TRefusal::None,
       TFlow::Hardware, TFlow::Hardware, 0, CRTSCTS, true, true},
      {"RTS off under hardware flow", cpo::RtsOff, cpo::RtsOn, true, TControl::Rts, TRefusal::Handshake,
       TFlow::Hardware, TFlow::Hardware, 0, CRTSCTS, true, true},
      {"input alone out of hardware", cpo::InFlowXonXoff, cpo::InFlowHardware, true, TControl::InputFlow,
       TRefusal::BothWays, TFlow::Hardware, TFlow::Hardware, 0, CRTSCTS, true, true},
      {"none raises RTS again", cpo::OutFlowNone, cpo::OutFlowNone, true, TControl::Flow, TRefusal::None,
       TFlow::None, TFlow::None, 0, 0, true, true},
      {"input alone into hardware", cpo::InFlowHardware, cpo::InFlowNone, true, TControl::InputFlow,
       TRefusal::BothWays, TFlow::None, TFlow::None, 0, 0, true, true},
      {"DTR off", cpo::DtrOff, cpo::DtrOff, true, TControl::Dtr, TRefusal::None, TFlow::None, TFlow::None, 0,
       0, false, true},
      {"RTS off", cpo::RtsOff, cpo::RtsOff, true, TControl::Rts, TRefusal::None, TFlow::None, TFlow::None, 0,
       0, false, false},
      {"DTR on without modem lines", cpo::DtrOn, cpo::DtrOff, true, TControl::Dtr, TRefusal::NoLines,
       TFlow::None, TFlow::None, 0, 0, false, false, false},
      {"hardware the driver leaves off", cpo::OutFlowHardware, cpo::OutFlowNone, true, TControl::Flow,
       TRefusal::Device, TFlow::None, TFlow::None, 0, 0, false, false, true, true},
  };
  qsizetype seen = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    devices.Script.LineEvents = c.lines;
    devices.Script.NoHardwareFlow = c.noHardwareFlow;
    const std::size_t before = controlSets.size();
    client.Send(Bytes(telnet::ComPortCommand(cpo::SetControl, c.value)));
    const QByteArray answer = Bytes(telnet::ComPortCommand(cpo::SetControl + cpo::ServerOffset, c.answer));
    ASSERT_TRUE(WaitFor([&] { return client.Got().indexOf(answer, seen) >= 0; }))
        << client.Got().mid(seen).toHex().toStdString();
    seen = client.Got().size();
    ASSERT_EQ(controlSets.size(), before + (c.reported ? 1 : 0));
    if (c.reported) {
      const TShareControlChange& change = controlSets.back();
      EXPECT_EQ(change.Control, c.control);
      EXPECT_EQ(change.Refusal, c.refusal);
      EXPECT_EQ(change.Output, c.output);
      EXPECT_EQ(change.Input, c.input);
      EXPECT_EQ(change.Dtr, c.dtr);
      EXPECT_EQ(change.Rts, c.rts);
    }
    termios far{};
    ASSERT_EQ(::tcgetattr(pty.Master(), &far), 0);
    EXPECT_EQ(far.c_iflag & (IXON | IXOFF), c.iflag);
    EXPECT_EQ(far.c_cflag & CRTSCTS, c.cflag);
    if (c.lines) {
      EXPECT_EQ(devices.Script.Dtr, c.dtr);
      EXPECT_EQ(devices.Script.Rts, c.rts);
    }
  }

  // A closed port takes nothing: the next opening sets what the window chooses.
  comm.ClosePort();
  const std::size_t reported = controlSets.size();
  client.Send(Bytes(telnet::ComPortCommand(cpo::SetControl, cpo::OutFlowXonXoff)));
  ASSERT_TRUE(WaitFor([&] { return controlSets.size() == reported + 1; }));
  EXPECT_EQ(controlSets.back().Refusal, TRefusal::PortClosed);
  EXPECT_EQ(controlSets.back().Output, TFlow::None);
  EXPECT_FALSE(comm.Outx_XonXoffFlow());
  comm.OpenPort();
}

}  // namespace
