#pragma once
// Tells the window when the port list may have changed: the ports library's events, each descriptor
// watched with a QSocketNotifier or, where the library watches on a thread of its own, its calls brought
// over to the window's thread; a burst of them (an adapter brings a device, its links and permission
// changes at once) told once.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace ports {
class TPortEvents;
}

class TPortWatch : public QObject {
  Q_OBJECT
 public:
  // Watches the given folders, and the kernel's tty events where udev runs.
  TPortWatch(const QStringList& folders, bool withUdev, QObject* parent = nullptr);
  ~TPortWatch() override;

  // The folders to watch for the window's ports: where udev runs, it tells of the system's devices and
  // their links, and only the virtual devices' folder is left to watch.
  static QStringList PortFolders(bool withUdev);

 signals:
  void Changed();

 private:
  // A change: told once the burst it belongs to is over.
  void Settle();

  std::unique_ptr<ports::TPortEvents> events_;
  QTimer settle_;
};
