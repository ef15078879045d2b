/*
 * Runs the device program as a child and talks to its port from the terminal's side. The child's
 * stdout is gathered into one growing buffer, from which the device and link paths are picked once
 * at start. A port is then opened by path, separately from the process, and its reads and writes
 * are driven by poll against a deadline. Failures leave empty paths, a negative descriptor or
 * short data, which the calling test has to check.
 */
#include "VdevProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>

#include "WaitFor.h"

QString VdevProgram() {
  return QStringLiteral(TAVREL_VDEV_PROGRAM);
}

TVdevProcess::TVdevProcess(const QStringList& args) {
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(VdevProgram(), args);
  if (!process_.waitForStarted(5000)) {
    // Leaves device_ empty, which is what makes Started() false.
    return;
  }
  // The link line follows the device line at once, or a warning on stderr stands in for it.
  WaitFor([&] { return !Field("link").isEmpty() || process_.state() != QProcess::Running; }, 5000);
  link_ = Field("link");
  device_ = Field("device");
}

TVdevProcess::~TVdevProcess() {
  if (process_.state() == QProcess::Running) {
    Stop(SIGKILL);
  }
}

QByteArray TVdevProcess::Output() {
  // Reading drains the process's buffer, so the pieces are kept here and repeated calls still see
  // earlier lines.
  output_ += process_.readAllStandardOutput();
  return output_;
}

QString TVdevProcess::Field(const char* key) {
  const QByteArray prefix = QByteArray(key) + ": ";
  for (const QByteArray& line : Output().split('\n')) {
    if (line.startsWith(prefix)) {
      return QString::fromLocal8Bit(line.mid(prefix.size()));
    }
  }
  return {};
}

int TVdevProcess::Stop(int signal) {
  ::kill(static_cast<pid_t>(process_.processId()), signal);
  if (!process_.waitForFinished(5000) || process_.exitStatus() != QProcess::NormalExit) {
    return -1;
  }
  // Collects what the child printed on its way out, so Output() is complete after a stop.
  Output();
  return process_.exitCode();
}

TPortEnd::TPortEnd(const QString& path) {
  // O_NOCTTY keeps the port from becoming the test's controlling terminal, and O_NONBLOCK keeps a
  // read or write from hanging past the deadline.
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios raw{};
  if (fd_ >= 0 && ::tcgetattr(fd_, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(fd_, TCSANOW, &raw);
  }
}

TPortEnd::~TPortEnd() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

QByteArray TPortEnd::ReadUntil(const std::function<bool(const QByteArray&)>& done, int timeoutMs) {
  QByteArray out;
  const QDeadlineTimer deadline(timeoutMs);
  char buffer[65536];
  // The condition is tested before the first poll, so one that holds for no bytes returns at once.
  while (!done(out) && !deadline.hasExpired()) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
      // A timeout or an interrupted poll goes back to the loop head, where the deadline decides.
      continue;
    }
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, n);
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return out;
}

QByteArray TPortEnd::Read(qsizetype count, int timeoutMs) {
  // One read may bring more than was asked for, so the result can be longer than count.
  return ReadUntil([count](const QByteArray& got) { return got.size() >= count; }, timeoutMs);
}

QByteArray TPortEnd::Exchange(const QByteArray& bytes, qsizetype count, int timeoutMs) {
  QByteArray out;
  qsizetype written = 0;
  const QDeadlineTimer deadline(timeoutMs);
  char buffer[65536];
  while (out.size() < count && !deadline.hasExpired()) {
    // POLLOUT is asked for only while bytes remain; a writable port would otherwise wake poll at
    // once and spin the loop. Reading between writes keeps a large echo from filling the buffers
    // and stalling both ends.
    pollfd p{fd_, static_cast<short>(POLLIN | (written < bytes.size() ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0) {
      continue;
    }
    if (p.revents & POLLIN) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, n);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        break;
      }
    }
    if (p.revents & POLLOUT) {
      const ssize_t n =
          ::write(fd_, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
      if (n > 0) {
        written += n;
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
    }
  }
  return out;
}
