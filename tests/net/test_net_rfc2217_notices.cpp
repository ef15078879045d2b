// What a pseudo-terminal behind ser2net cannot show: the server's modem-state and line-state notices,
// and the order of the client's first words. The far side is a Telnet server scripted here, on a real
// loopback connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "CommCodes.h"
#include "NetCommFixture.h"
#include "Telnet.h"
#include "TelnetBytes.h"

using namespace telnet;

namespace {

// One connection, accepted on its own thread; what the client sends is kept, what the test gives is sent.
class TScriptedServer {
 public:
  // The port stays 0 in the address, so the kernel picks a free one and getsockname reads it back.
  // Listening starts before the constructor returns, so a client can connect at once.
  TScriptedServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  // The thread is stopped and joined before the sockets are closed, so it never works on a closed
  // descriptor. Its polls last 20 ms at most, which bounds the wait.
  ~TScriptedServer() {
    stop_ = true;
    thread_.join();
    if (client_ >= 0) {
      ::close(client_);
    }
    ::close(listener_);
  }
  quint16 Port() const { return port_; }
  // Stays true after the client has gone, since client_ is kept until the destructor.
  bool Connected() const { return client_ >= 0; }
  std::string Heard() {
    std::lock_guard lock(lock_);
    return heard_;
  }
  bool Heard(const std::string& part) { return Heard().find(part) != std::string::npos; }
  // Call it only once Connected() is true, as Open() ensures; before that there is no socket to
  // send on.
  void Say(const std::string& bytes) {
    // Slowly, one piece a send, so that sequences are cut across the client's reads.
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
      const std::string piece = bytes.substr(at, 3);
      ::send(client_, piece.data(), piece.size(), MSG_NOSIGNAL);
    }
  }

 private:
  void Run() {
    pollfd p{listener_, POLLIN, 0};
    // poll gives 0 when its time runs out, so this loops until a client knocks, poll fails or the
    // test stops.
    while (!stop_ && ::poll(&p, 1, 20) == 0) {
    }
    if (stop_) {
      return;
    }
    client_ = ::accept(listener_, nullptr, nullptr);
    // Without TCP_NODELAY the kernel could hold the small pieces back and join them again.
    const int one = 1;
    ::setsockopt(client_, IPPROTO_TCP, 1 /* TCP_NODELAY */, &one, sizeof one);
    char buffer[4096];
    while (!stop_) {
      pollfd c{client_, POLLIN, 0};
      if (::poll(&c, 1, 20) <= 0) {
        continue;
      }
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        return;
      }
      // Locked only for the append, not while receiving, so Heard() does not wait on the network.
      std::lock_guard lock(lock_);
      heard_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int listener_ = -1;
  // Atomic because the server's thread sets it while the test's thread polls it and sends on it.
  std::atomic<int> client_{-1};
  quint16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::string heard_;
  std::thread thread_;
};

class NetRfc2217Notices : public NetCommFixture {
 protected:
  void Open() {
    comm.SetCommName(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.Port()));
    // Set before opening, so this is the rate the server must hear first once it agrees.
    comm.SetBaudRate(921600);
    comm.OpenPort();
    ASSERT_TRUE(WaitFor([&] { return server.Connected(); }));
  }
  TScriptedServer server;
};

TEST_F(NetRfc2217Notices, TheClientOffersFirstAndSendsTheLineOnlyOnceTheServerAgrees) {
  Open();
  const std::string offer = Bytes({255, 251, 0, 255, 251, 3, 255, 251, 44, 255, 253, 0, 255, 253, 3});
  // The offer may arrive in pieces, so wait for its full length before comparing.
  ASSERT_TRUE(WaitFor([&] { return server.Heard().size() >= offer.size(); }));
  EXPECT_EQ(server.Heard().substr(0, offer.size()), offer) << "WILL COM-PORT-OPTION among the first words";
  // 255 250 (IAC SB) begins every COM-PORT-OPTION command, so its absence shows that none was
  // sent.
  EXPECT_EQ(server.Heard().find(Bytes({255, 250})), std::string::npos)
      << "no setting before the server agrees";

  server.Say(Negotiation(Do, OptComPort));
  ASSERT_TRUE(WaitFor([&] { return server.Heard(ComPortBaudRate(921600)); }));
  comm.SetBaudRate(2400);
  EXPECT_TRUE(WaitFor([&] { return server.Heard(ComPortBaudRate(2400)); }));
  comm.SetDtr(false);
  EXPECT_TRUE(WaitFor([&] { return server.Heard(ComPortCommand(cpo::SetControl, cpo::DtrOff)); }));
}

TEST_F(NetRfc2217Notices, ModemAndLineNoticesReachTheOwner) {
  Open();
  server.Say(Negotiation(Do, OptComPort));
  // Hearing the rate proves that the client has handled the DO before any notice follows.
  ASSERT_TRUE(WaitFor([&] { return server.Heard(ComPortBaudRate(921600)); }));

  // Carrier, CTS and DSR come up; data with 0xFF in it; a parity and framing error; a ring.
  server.Say(Bytes({255, 250, 44, 107, 0xB0 | 0x08, 255, 240}));
  ASSERT_TRUE(WaitFor([&] { return !modem.empty(); }));
  // CTS and DSR rose in the same notice but are not reported here; they show only in ModemStatus
  // below.
  EXPECT_EQ(modem, std::vector<std::uint32_t>{ModemCarrier});
  std::uint32_t lines = 0;
  EXPECT_EQ(comm.ModemStatus(lines), TCommStatus::Ok);
  EXPECT_EQ(lines, MsRlsdOn | MsCtsOn | MsDsrOn);

  // The doubled 255 is one data byte and the notice is no data, so four bytes remain: a, 0xFF, b,
  // c.
  server.Say(Bytes({'a', 255, 255, 'b', 255, 250, 44, 106, 0x0C, 255, 240, 'c'}));
  ASSERT_TRUE(Receive(4));
  // The literal is split because b and c would otherwise be read as further hex digits of \xFF.
  EXPECT_EQ(received, QByteArray("a\xFF"
                                 "bc"));
  ASSERT_TRUE(WaitFor([&] { return !errors.empty(); }));
  EXPECT_EQ(errors, std::vector<std::uint32_t>{CeRxParity | CeFrame});

  // The ring rises (0xF0) and ends (0xB4) while the carrier bit 0x80 stays set, hence no hangup.
  server.Say(Bytes({255, 250, 44, 107, 0xF0, 255, 240, 255, 250, 44, 107, 0xB4, 255, 240}));
  ASSERT_TRUE(WaitFor([&] { return modem.size() >= 2; }));
  EXPECT_EQ(modem[1] & ModemRing, ModemRing);
  EXPECT_EQ(hangups, 0);
}

TEST_F(NetRfc2217Notices, AServerThatRefusesTheOptionLeavesARawLine) {
  Open();
  server.Say(Negotiation(Dont, OptComPort));
  // Waits until the refusal has been taken in before data is sent.
  ASSERT_TRUE(WaitFor([&] { return !comm.AppliesLineSettings(); }));
  server.Say(Bytes({'o', 'k', 255, 255}));
  ASSERT_TRUE(Receive(3));
  // The line is still Telnet after the refusal: the doubled 255 arrives as one byte.
  EXPECT_EQ(received, QByteArray("ok\xFF"));
}

}  // namespace
