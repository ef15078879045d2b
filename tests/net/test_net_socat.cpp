// Raw TCP and UDP ports through TComm, with socat as the far side, and a plain UDP socket where the
// datagrams' edges matter.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "NetCommFixture.h"
#include "NetPeers.h"

namespace {

class NetSocat : public NetCommFixture {};

TEST_F(NetSocat, RawTcpCarriesEveryByteBothWaysAndHangsUpWhenTheServerGoes) {
  const quint16 port = FreePort();
  TPeerProcess socat(
      QStringLiteral("socat"),
      {"-b", "65536", QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port), "STDIO"});
  ASSERT_TRUE(socat.Started());
  ASSERT_TRUE(WaitFor([&] { return Listening(port); }));
  comm.SetCommName(QStringLiteral("tcp://127.0.0.1:%1").arg(port));
  comm.OpenPort();

  // Line settings are taken without effect, and the port says so; there are no modem lines.
  EXPECT_FALSE(comm.AppliesLineSettings());
  comm.SetBaudRate(57600);
  comm.SetParity(TParity::Even);
  EXPECT_EQ(comm.SetDtr(true), TCommStatus::Unsupported);
  EXPECT_EQ(comm.SetBreak(true), TCommStatus::Unsupported);
  std::uint32_t lines = 1;
  EXPECT_EQ(comm.ModemStatus(lines), TCommStatus::Unsupported);

  const QByteArray out = Random(256 * 1024, 1);
  ASSERT_TRUE(Send(out));
  ASSERT_TRUE(WaitFor([&] { return socat.Output().size() >= out.size(); }, 20000));
  EXPECT_TRUE(socat.Output() == out);

  const QByteArray in = Random(256 * 1024, 2);
  socat.Write(in);
  ASSERT_TRUE(Receive(in.size()));
  EXPECT_TRUE(received == in);
  EXPECT_EQ(hangups, 0);

  // socat ends the connection when its input ends: the port is hung up, like a pulled adapter.
  socat.CloseInput();
  ASSERT_TRUE(WaitFor([&] { return hangups > 0; }));
  EXPECT_EQ(comm.HangupError(), 0);
  comm.ClosePort();
  EXPECT_EQ(hangups, 1);
}

TEST_F(NetSocat, UdpCarriesDatagramsBothWays) {
  const quint16 ours = FreePort(true);
  const quint16 peer = FreePort(true);
  TPeerProcess socat(QStringLiteral("socat"),
                     {"-b", "65536", "STDIO",
                      QStringLiteral("UDP-DATAGRAM:127.0.0.1:%1,bind=127.0.0.1:%2").arg(ours).arg(peer)});
  ASSERT_TRUE(socat.Started());
  ASSERT_TRUE(WaitFor([&] { return UdpBound(peer); }));
  comm.SetCommName(QStringLiteral("udp://127.0.0.1:%1?bind=127.0.0.1:%2").arg(peer).arg(ours));
  comm.OpenPort();
  EXPECT_FALSE(comm.AppliesLineSettings());

  QByteArray out;
  for (int i = 0; i < 20; ++i) {
    const QByteArray datagram = Random(100 + i * 50, 10 + i);
    out += datagram;
    ASSERT_TRUE(Send(datagram));
  }
  ASSERT_TRUE(WaitFor([&] { return socat.Output().size() >= out.size(); }));
  EXPECT_TRUE(socat.Output() == out);

  const QByteArray in = Random(1000, 3);
  socat.Write(in);
  ASSERT_TRUE(Receive(in.size()));
  EXPECT_TRUE(received == in);
}

// The far side is a plain socket here: socat joins and cuts datagrams as its reads fall.
TEST_F(NetSocat, OneDatagramIsOneReceivedBlockAndOneSentBlockIsOneDatagram) {
  const int far = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(far, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t size = sizeof a;
  ASSERT_EQ(::getsockname(far, reinterpret_cast<sockaddr*>(&a), &size), 0);
  const quint16 ours = FreePort(true);
  comm.SetCommName(QStringLiteral("udp://127.0.0.1:%1?bind=127.0.0.1:%2").arg(ntohs(a.sin_port)).arg(ours));
  // A long interval timeout: only the datagram's end can end a block early.
  comm.SetReadIntervalTimeout(60000);
  comm.OpenPort();

  sockaddr_in to = a;
  to.sin_port = htons(ours);
  const int sizes[] = {1, 100, 1500, 3000, 2048, 7};
  QByteArray all;
  for (const int n : sizes) {
    const QByteArray datagram = Random(n, static_cast<unsigned>(n));
    all += datagram;
    ASSERT_EQ(::sendto(far, datagram.constData(), static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&to),
                       sizeof to),
              n);
  }
  ASSERT_TRUE(Receive(all.size()));
  EXPECT_TRUE(received == all);
  // A datagram longer than a block fills blocks and ends one of its own.
  EXPECT_EQ(blocks, (std::vector<std::uint16_t>{1, 100, 1500, 2048, 952, 2048, 7}));

  // Datagrams from anyone but the far side are not taken.
  const int stranger = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::sendto(stranger, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 1);
  ::close(stranger);

  const QByteArray block = Random(3000, 4);
  ASSERT_TRUE(comm.SendBytes(block.constData(), static_cast<std::uint16_t>(block.size())));
  pollfd p{far, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  QByteArray got(65536, '\0');
  const ssize_t n = ::recv(far, got.data(), static_cast<size_t>(got.size()), 0);
  EXPECT_EQ(n, block.size());
  got.truncate(n);
  EXPECT_TRUE(got == block);
  EXPECT_TRUE(received == all);
  EXPECT_EQ(hangups, 0);
  ::close(far);
}

TEST_F(NetSocat, AUdpPortOutlivesAFarSideThatIsNotThere) {
  // Nothing is bound to the far port at first: the system's "refused" for a datagram is no hang-up.
  const quint16 later = FreePort(true);
  comm.SetCommName(QStringLiteral("udp://127.0.0.1:%1").arg(later));
  comm.OpenPort();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(Send("lost"));
  }
  ASSERT_TRUE(WaitFor([&] { return comm.WriteRequestsWaiting() == 0; }));

  // Once the far side is there, what is sent reaches it and its answer comes back.
  const int far = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(later);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(far, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_TRUE(Send("found"));
  pollfd p{far, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  char got[16] = {};
  sockaddr_in from{};
  socklen_t size = sizeof from;
  ASSERT_EQ(::recvfrom(far, got, sizeof got, 0, reinterpret_cast<sockaddr*>(&from), &size), 5);
  EXPECT_EQ(QByteArray(got, 5), "found");
  ASSERT_EQ(::sendto(far, "back", 4, 0, reinterpret_cast<sockaddr*>(&from), size), 4);
  ASSERT_TRUE(Receive(4));
  EXPECT_EQ(received, "back");
  EXPECT_EQ(hangups, 0);
  ::close(far);
}

}  // namespace
