// Opening a network port that cannot be reached: each failure is the port-open message with the
// system's reason, and a connection that is not answered ends at its time limit or when cancelled.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <thread>

#include "ECommsError.h"
#include "Event.h"
#include "NetDevice.h"
#include "NetPeers.h"
#include "TComm.h"

namespace {

using Clock = std::chrono::steady_clock;

int OpenError(TComm& comm) {
  try {
    comm.OpenPort();
  } catch (const ECommsError& error) {
    EXPECT_STREQ(error.what(), "Error opening serial port");
    return error.SystemError();
  }
  ADD_FAILURE() << "opened";
  return 0;
}

TEST(NetErrors, EachFailureCarriesTheSystemsReason) {
  struct TCase {
    const char* what;
    QString name;
    int error;
  };
  const TCase cases[] = {
      {"refused", QStringLiteral("tcp://127.0.0.1:%1").arg(FreePort()), ECONNREFUSED},
      {"refused, RFC 2217", QStringLiteral("rfc2217://127.0.0.1:%1").arg(FreePort()), ECONNREFUSED},
      {"a name that does not resolve", QStringLiteral("tcp://tavrel-no-such-host.invalid:7000"), ENXIO},
      {"a malformed name", QStringLiteral("rfc2217://lab-pi"), EINVAL},
      {"a bound port that is taken", QStringLiteral("udp://127.0.0.1:9?bind=127.0.0.1:%1"), EADDRINUSE},
  };
  // The last case's port is held by us.
  const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t size = sizeof a;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &size);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TComm comm;
    QString name = c.name;
    if (name.contains(QStringLiteral("%1"))) {
      name = name.arg(ntohs(a.sin_port));
    }
    comm.SetCommName(name);
    EXPECT_EQ(OpenError(comm), c.error);
    EXPECT_FALSE(comm.IsOpen());
  }
  ::close(holder);
}

// A host that does not answer: the listener's queue is full, so the connection is never completed.
TEST(NetErrors, AnUnansweredConnectionEndsAtItsTimeLimit) {
  TFullListener far;
  ASSERT_TRUE(far.Full());
  TComm comm;
  comm.SetCommName(QStringLiteral("rfc2217://127.0.0.1:%1").arg(far.Port()));
  comm.SetDeviceFactory(
      [](const std::string& name) { return OpenNetDevice(*ParseNetAddress(name), nullptr, 300); });
  const auto start = Clock::now();
  EXPECT_EQ(OpenError(comm), ETIMEDOUT);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_LT(took, std::chrono::seconds(3));
}

TEST(NetErrors, CancellingEndsTheWaitForAConnection) {
  TFullListener far;
  ASSERT_TRUE(far.Full());
  const auto cancel = TEvent::Create();
  const TNetAddress address{TNetKind::Tcp, "127.0.0.1", std::to_string(far.Port()), "", ""};
  const auto start = Clock::now();
  // The stimulus: another thread gives up a little later, as a user closing the window would.
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel->Set();
  });
  const TOpenResult opened = OpenNetDevice(address, cancel.get(), 60000);
  const auto took = Clock::now() - start;
  user.join();
  EXPECT_EQ(opened.Device, nullptr);
  EXPECT_EQ(opened.Error, TOpenError::CannotOpen);
  EXPECT_EQ(opened.SystemError, ECANCELED);
  EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
