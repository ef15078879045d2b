#pragma once
// U-Boot (Debian's u-boot-qemu, qemu_arm) in qemu-system-arm, its console on a pseudo-terminal. Started
// halted and released by Release() once the program has opened (and so set raw) the terminal: a cooked
// terminal echoes U-Boot's own output back into it.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>

#include "WaitFor.h"

class TQemuUboot {
 public:
  static QString Firmware() { return QStringLiteral("/usr/lib/u-boot/qemu_arm/u-boot.bin"); }
  static bool Available() {
    return QFile::exists(Firmware()) &&
           !QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm")).isEmpty();
  }

  // Starts qemu halted; the console's path, or empty when it did not start.
  QString Start() {
    qmp_ = dir_.filePath(QStringLiteral("qmp.sock"));
    qemu_.setProcessChannelMode(QProcess::MergedChannels);
    qemu_.start(QStringLiteral("qemu-system-arm"),
                {QStringLiteral("-M"), QStringLiteral("virt"), QStringLiteral("-bios"), Firmware(),
                 QStringLiteral("-net"), QStringLiteral("none"), QStringLiteral("-display"),
                 QStringLiteral("none"), QStringLiteral("-S"), QStringLiteral("-qmp"),
                 QStringLiteral("unix:%1,server=on,wait=off").arg(qmp_), QStringLiteral("-chardev"),
                 QStringLiteral("pty,id=c0"), QStringLiteral("-serial"), QStringLiteral("chardev:c0")});
    QString output;
    const QRegularExpression pts(QStringLiteral("redirected to (/dev/pts/\\d+)"));
    QString path;
    WaitFor(
        [&] {
          output += QString::fromLocal8Bit(qemu_.readAll());
          const auto m = pts.match(output);
          path = m.hasMatch() ? m.captured(1) : QString();
          return !path.isEmpty() || qemu_.state() == QProcess::NotRunning;
        },
        10000);
    return path;
  }

  // Lets the halted machine run.
  bool Release() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = qmp_.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(),
                std::min<size_t>(name.size(), sizeof address.sun_path - 1));
    bool ok = false;
    if (WaitFor([&] { return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; },
                5000)) {
      const char commands[] = "{\"execute\":\"qmp_capabilities\"}\n{\"execute\":\"cont\"}\n";
      ok = ::write(fd, commands, sizeof commands - 1) == static_cast<ssize_t>(sizeof commands - 1);
      // Both answers read: the machine runs.
      QByteArray answers;
      ok = ok && WaitFor(
                     [&] {
                       char buffer[512];
                       const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                       if (n > 0) {
                         answers.append(buffer, n);
                       }
                       return answers.count("\"return\"") >= 2;
                     },
                     5000);
    }
    ::close(fd);
    return ok;
  }

  ~TQemuUboot() {
    if (qemu_.state() != QProcess::NotRunning) {
      qemu_.kill();
      qemu_.waitForFinished(5000);
    }
  }

 private:
  QTemporaryDir dir_;
  QString qmp_;
  QProcess qemu_;
};
