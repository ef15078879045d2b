#include "NetPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTextStream>
#include <cerrno>

#include "WaitFor.h"

namespace {

// Takes the port in host order. Port 0 makes bind choose a free one, which getsockname then tells.
sockaddr_in Loopback(quint16 port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

// Binds to port 0, reads back the number the system chose and releases it, so the port is free
// only as of the return. Gives 0 when bind or getsockname fails.
quint16 FreePort(bool udp) {
  const int fd = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  quint16 port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(fd);
  return port;
}

namespace {

// /proc/net/tcp and udp: "sl local_address rem_address st ...", addresses in hex.
bool SocketInState(const char* table, quint16 port, const QByteArray& state) {
  QFile file(QString::fromLatin1(table));
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  const QByteArray local =
      QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
  for (const QByteArray& line : file.readAll().split('\n')) {
    // Collapsing the padding keeps the field numbers fixed: 1 is the local address, 3 the state.
    // The empty piece after the last newline fails the size test.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 3 && fields[1] == local && fields[3] == state) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool Listening(quint16 port) {
  // 0A is the kernel's code for a listening TCP socket.
  return SocketInState("/proc/net/tcp", port, "0A");
}

bool UdpBound(quint16 port) {
  // UDP has no listening state; a bound, unconnected socket shows 07, the code for closed.
  return SocketInState("/proc/net/udp", port, "07");
}

TPeerProcess::TPeerProcess(const QString& program, const QStringList& arguments) {
  process_.start(program, arguments);
  started_ = process_.waitForStarted(5000);
}

TPeerProcess::~TPeerProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QByteArray TPeerProcess::Output() {
  // Each read drains the channel, so the text is accumulated and the caller gets everything since
  // the start.
  output_ += process_.readAllStandardOutput();
  return output_;
}

QByteArray TPeerProcess::Errors() {
  errors_ += process_.readAllStandardError();
  return errors_;
}

void TPeerProcess::Write(const QByteArray& bytes) {
  process_.write(bytes);
  process_.waitForBytesWritten(5000);
}

void TPeerProcess::CloseInput() {
  process_.closeWriteChannel();
}

void TPeerProcess::Stop() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
}

namespace {

// One line out for every line in: "open", then "ok" or "refused REASON" for each setting. pySerial keeps
// a refused value and would ask for it again with every later change, so it is put back. pySerial gives
// the server 3 s to answer each change unless told otherwise; a machine loaded with sanitizer runs may
// take longer.
constexpr char PySerialLineScript[] = R"(import sys, serial
port = serial.serial_for_url(sys.argv[1] + '?timeout=30', baudrate=115200, timeout=1)
print('open', flush=True)
for line in sys.stdin:
    name, value = line.split()
    old = getattr(port, name)
    try:
        setattr(port, name, value if name == 'parity' else float(value) if '.' in value else int(value))
        print('ok', flush=True)
    except (serial.SerialException, ValueError) as e:
        setattr(port, '_' + name + ('_state' if name in ('dtr', 'rts') else ''), old)
        print('refused', e, flush=True)
port.close()
)";

}  // namespace

TPySerialLine::TPySerialLine(const QString& url) {
  const QString script = dir_.filePath(QStringLiteral("line.py"));
  QFile file(script);
  if (!file.open(QIODevice::WriteOnly) || file.write(PySerialLineScript) < 0) {
    return;
  }
  // The script must be completely on disk before the interpreter opens it. On the failure return
  // above, process_ stays null, which the other methods check.
  file.close();
  // Debian's interpreter, the one python3-serial is installed for (another python3 may come first on PATH).
  process_ = std::make_unique<TPeerProcess>(QStringLiteral("/usr/bin/python3"), QStringList{script, url});
}

bool TPySerialLine::Opened() {
  if (!process_ || !process_->Started()) {
    return false;
  }
  WaitFor(
      [&] {
        // lines_ counts the answers already taken, so one more newline means a new complete
        // answer. The process ending also stops the wait, so a script that fails early does not
        // cost the full 40 s.
        return process_->Output().count('\n') > lines_ || process_->Process().state() == QProcess::NotRunning;
      },
      40000);
  if (process_->Output().count('\n') <= lines_) {
    return false;
  }
  ++lines_;
  return process_->Output().startsWith("open\n");
}

// Gives the script's answer, "ok" or "refused" with the reason, or an empty string if none came.
// The script splits each request into exactly two words, so neither name nor value may contain a
// space.
QString TPySerialLine::Set(const QString& name, const QString& value) {
  if (!process_) {
    return {};
  }
  process_->Write((name + u' ' + value + u'\n').toUtf8());
  WaitFor(
      [&] {
        return process_->Output().count('\n') > lines_ || process_->Process().state() == QProcess::NotRunning;
      },
      40000);
  const QList<QByteArray> lines = process_->Output().split('\n');
  // Splitting gives one piece more than there are newlines. With lines_ at 1, "open\nok\n" gives
  // three pieces and passes, while the unfinished "open\nok" gives two and is rejected.
  if (lines.size() <= lines_ + 1) {
    return {};
  }
  return QString::fromUtf8(lines[lines_++]);
}

bool TPySerialLine::Close() {
  if (!process_) {
    return false;
  }
  // End of input ends the script's loop; it then closes the port and exits with 0, which is what
  // counts as success here.
  process_->CloseInput();
  WaitFor([&] { return process_->Process().state() == QProcess::NotRunning; }, 20000);
  return process_->Process().state() == QProcess::NotRunning &&
         process_->Process().exitStatus() == QProcess::NormalExit && process_->Process().exitCode() == 0;
}

TSer2net::TSer2net(std::vector<TConnection> connections) : connections_(std::move(connections)) {}

bool TSer2net::Start(bool samePorts) {
  const QString path = dir_.filePath(QStringLiteral("ser2net.yaml"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  QTextStream yaml(&file);
  yaml << "%YAML 1.1\n---\n";
  for (std::size_t i = 0; i < connections_.size(); ++i) {
    // A reference, so that a port chosen here is kept in connections_ for the waiting below and
    // for a later start with samePorts.
    TConnection& c = connections_[i];
    if (!samePorts || c.Port == 0) {
      c.Port = FreePort();
    }
    yaml << "connection: &con" << i << "\n"
         << "  accepter: " << c.Accepter << ",127.0.0.1," << c.Port << "\n"
         << "  connector: serialdev," << c.Device << "," << c.Line << ",local\n";
  }
  yaml.flush();
  file.close();
  // -n: in the foreground; -u: no UUCP lock files for the pseudo-terminals.
  process_.reset();
  // The previous server is destroyed before this one starts, because with samePorts both would
  // need the same ports.
  process_ = std::make_unique<TPeerProcess>(
      QStringLiteral("ser2net"),
      QStringList{"-n", "-u", "-c", path, "-P", dir_.filePath(QStringLiteral("ser2net.pid"))});
  if (!process_->Started()) {
    return false;
  }
  // A started process has not necessarily opened its ports yet, so success means that every
  // connection's port is listening.
  return WaitFor([&] {
    for (const TConnection& c : connections_) {
      if (!Listening(c.Port)) {
        return false;
      }
    }
    return true;
  });
}

void TSer2net::Stop() {
  if (process_) {
    process_->Stop();
  }
}

QString TSer2net::Log() {
  return process_ ? QString::fromLocal8Bit(process_->Output() + process_->Errors()) : QString();
}

// Fills the accept queue by connecting to itself and never accepting, so that a further connection
// attempt hangs instead of being refused.
TFullListener::TFullListener() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 0) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    return;
  }
  port_ = ntohs(a.sin_port);
  // Connections the kernel completes fill the queue; the first one it leaves unanswered shows it full.
  for (int i = 0; i < 16 && !full_; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // Kept open until the destructor, since these connections are what occupies the queue.
    clients_.push_back(fd);
    const sockaddr_in to = Loopback(port_);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    // The connect is non-blocking, so EINPROGRESS means no answer yet, and a poll that times out
    // after 200 ms means none came. If the connection completes in that time, poll returns 1 and
    // the loop tries another, up to 16.
    full_ = errno == EINPROGRESS && ::poll(&p, 1, 200) == 0;
  }
}

TFullListener::~TFullListener() {
  for (const int fd : clients_) {
    ::close(fd);
  }
  if (listener_ >= 0) {
    ::close(listener_);
  }
}
