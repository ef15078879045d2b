/*
 * Merges bursts of device events into single Changed signals. Each descriptor of the event source
 * gets a notifier, and an event that counts starts a one-shot timer whose end is the signal.
 */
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
  events_ = std::make_unique<ports::TPortEvents>(
      std::move(paths), withUdev ? ports::TDeviceEvents::Udev : ports::TDeviceEvents::None);
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, &TPortWatch::Changed);
  for (const int fd : events_->Descriptors()) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, fd] {
      // Take stands first in the condition, so it is called at every activation, even while the
      // timer runs. A running timer is not restarted: with events at 0, 60 and 140 ms, Changed
      // comes at about 150 ms.
      if (events_->Take(fd) && !settle_.isActive()) {
        settle_.start();
      }
    });
  }
}

// Defined here because the unique_ptr needs the full type of TPortEvents, which the header only
// declares.
TPortWatch::~TPortWatch() = default;

QStringList TPortWatch::PortFolders(bool withUdev) {
  const TPortSources sources = PortSources();
  if (withUdev) {
    return {PathFromNative(sources.virtualPorts)};
  }
  return {PathFromNative(sources.devices), PathFromNative(sources.byId),
          PathFromNative(sources.virtualPorts)};
}
