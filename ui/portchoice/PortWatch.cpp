#include "PortWatch.h"

#include <QSocketNotifier>

#include "PortEvents.h"
#include "PortList.h"

namespace {

// Long enough to take a burst as one change, short enough that a port shows up at once.
constexpr int kSettleMs = 150;

}  // namespace

TPortWatch::TPortWatch(const QStringList& folders, bool withUdev, QObject* parent) : QObject(parent) {
  std::vector<std::string> paths;
  for (const QString& folder : folders) {
    paths.push_back(NativePath(folder));
  }
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &TPortWatch::Changed);
  // Where the watch has a thread of its own (Windows), its news comes over to this one.
  events_ = std::make_unique<ports::TPortEvents>(
      std::move(paths), withUdev ? ports::TDeviceEvents::Udev : ports::TDeviceEvents::None,
      [this] { QMetaObject::invokeMethod(this, &TPortWatch::Settle, Qt::QueuedConnection); });
  for (const int fd : events_->Descriptors()) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] {
      if (events_->Take(fd)) {
        Settle();
      }
    });
  }
}

// The watch's thread stops first: nothing is posted to a watch half gone.
TPortWatch::~TPortWatch() {
  events_.reset();
}

void TPortWatch::Settle() {
  if (!settle_.isActive()) {
    settle_.start();
  }
}

QStringList TPortWatch::PortFolders(bool withUdev) {
  const TPortSources sources = PortSources();
  if (withUdev) {
    return {PathFromNative(sources.virtualPorts)};
  }
  return {PathFromNative(sources.devices), PathFromNative(sources.byId),
          PathFromNative(sources.virtualPorts)};
}
