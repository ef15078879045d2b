// The port list on Linux: the kernel's tty devices that sit on hardware, the stable by-id names of USB
// adapters, and the running virtual devices. Nothing is opened to probe it: opening can reset a board or
// raise its modem lines.
#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <functional>

#include "LivePorts.h"
#include "PortList.h"
#include "RuntimeFolder.h"

namespace {

// Calls `take` with every entry name of `folder` but "." and ".."; false when the folder cannot be read.
bool EachEntry(const QString& folder, const std::function<void(const QString&)>& take) {
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr) {
    return false;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name != QLatin1String(".") && name != QLatin1String("..")) {
      take(name);
    }
  }
  ::closedir(dir);
  return true;
}

bool Exists(const QString& path, bool followLink) {
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  return (followLink ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) == 0;
}

// Serial 8250 ports without a UART behind them read type 0; the kernel lists them all the same.
bool IsPhantom(const QString& ttyClass, const QString& name) {
  if (!name.startsWith(QLatin1String("ttyS"))) {
    return false;
  }
  QFile type(ttyClass + '/' + name + QLatin1String("/type"));
  return type.open(QIODevice::ReadOnly) && type.readAll().trimmed() == "0";
}

}  // namespace

TPortSources SystemPortSources() {
  return {QStringLiteral("/sys/class/tty"), QStringLiteral("/dev"), QStringLiteral("/dev/serial/by-id"),
          QFile::decodeName(vport::RuntimeFolderPath().c_str())};
}

bool ReadSerialPorts(const TPortSources& sources, QStringList& ports) {
  // Consoles, pseudo-terminals and the like have no device link; serial hardware does.
  const bool listed = EachEntry(sources.ttyClass, [&](const QString& name) {
    if (Exists(sources.ttyClass + '/' + name + QLatin1String("/device"), false) &&
        !IsPhantom(sources.ttyClass, name)) {
      // A "!" in a class name stands for a "/" in the device's path (/dev/tty/foo is tty!foo).
      ports.append(sources.devices + '/' + QString(name).replace('!', '/'));
    }
  });
  if (!listed) {
    return false;
  }
  EachEntry(sources.byId, [&](const QString& name) {
    const QString link = sources.byId + '/' + name;
    if (Exists(link, true)) {
      ports.append(link);
    }
  });
  for (const std::string& link :
       vport::ListLivePorts(QFile::encodeName(sources.virtualPorts).toStdString())) {
    ports.append(QFile::decodeName(link.c_str()));
  }
  return true;
}
