#pragma once
// U-Boot on QEMU (qemu_arm) as a board for window tests: its serial line on a pseudo-terminal, the machine
// started halted and released (Continue) once the window has the port open and the line raw, so nothing
// of the boot is lost.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>

#include "WaitFor.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TUBootQemu {
 public:
  static QString Bios() { return QStringLiteral("/usr/lib/u-boot/qemu_arm/u-boot.bin"); }
  static bool Available() {
    return QFile::exists(Bios()) &&
           !QStandardPaths::findExecutable(QStringLiteral("qemu-system-arm")).isEmpty();
  }

  ~TUBootQemu() {
    if (qemu_.state() != QProcess::NotRunning) {
      qemu_.kill();
      qemu_.waitForFinished(10000);
    }
  }

  // Starts the halted machine; its serial line's pseudo-terminal, or an empty string with what QEMU said.
  QString Start(QString* said = nullptr) {
    qmp_ = temp_.path() + QStringLiteral("/qmp");
    qemu_.setProgram(QStringLiteral("qemu-system-arm"));
    qemu_.setArguments({"-M", "virt", "-nographic", "-bios", Bios(), "-net", "none", "-S", "-chardev",
                        "pty,id=s0", "-serial", "chardev:s0", "-monitor", "none", "-qmp",
                        QStringLiteral("unix:%1,server=on,wait=off").arg(qmp_)});
    qemu_.setProcessChannelMode(QProcess::MergedChannels);
    qemu_.start();
    QByteArray output;
    // "char device redirected to /dev/pts/5 (label s0)"
    const bool ok = WaitFor(
        [&] {
          output += qemu_.readAll();
          return output.contains("(label s0)");
        },
        30000);
    if (said != nullptr) {
      *said = QString::fromLocal8Bit(output);
    }
    if (!ok) {
      return {};
    }
    const qsizetype from = output.indexOf("/dev/");
    return QString::fromLocal8Bit(output.mid(from, output.indexOf(' ', from) - from));
  }

  // Releases the halted machine through its QMP socket (which may appear a moment after the pty).
  bool Continue() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = qmp_.toLocal8Bit();
    std::memcpy(address.sun_path, name.constData(),
                std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
    bool ok = WaitFor(
        [&] { return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0; }, 30000);
    const auto line = [&] {  // one JSON line, within the deadline
      QByteArray text;
      char c = 0;
      while (!text.endsWith('\n')) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0 || ::read(fd, &c, 1) != 1) {
          return QByteArray();
        }
        text += c;
      }
      return text;
    };
    const auto ask = [&](const char* command) {
      if (::write(fd, command, std::strlen(command)) != static_cast<ssize_t>(std::strlen(command))) {
        return false;
      }
      for (QByteArray answer = line(); !answer.isEmpty(); answer = line()) {
        if (answer.contains("\"return\"")) {
          return true;  // events that come first are passed over
        }
      }
      return false;
    };
    ok = ok && line().contains("QMP") && ask("{\"execute\":\"qmp_capabilities\"}\n") &&
         ask("{\"execute\":\"cont\"}\n");
    ::close(fd);
    return ok;
  }

 private:
  QTemporaryDir temp_;
  QString qmp_;
  QProcess qemu_;
};
