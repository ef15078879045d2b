#include "Reconnect.h"

#include <QFileInfo>
#include <algorithm>

#include "NetPorts.h"
#include "PortIdentity.h"
#include "PortList.h"

void TReconnect::Opened(const QString& path, const QString& byIdFolder, const QStringList& listed,
                        qint64 nowMs) {
  path_ = path;
  link_ = PathFromNative(ports::ByIdLink(NativePath(byIdFolder), NativePath(path)));
  wasListed_ = listed.contains(path);
  waiting_ = false;
  openedAt_ = nowMs;
}

void TReconnect::Lost(bool enabled, qint64 nowMs) {
  waiting_ = enabled && !path_.isEmpty();
  if (nowMs - openedAt_ >= kLongestDelayMs) {
    delay_ = kFirstDelayMs;
  }
  Failed(nowMs);
}

void TReconnect::Failed(qint64 nowMs) {
  readyAt_ = nowMs + delay_;
  delay_ = std::min(delay_ * 2, kLongestDelayMs);
}

void TReconnect::Absent() {
  delay_ = kFirstDelayMs;
  readyAt_ = 0;
}

void TReconnect::GiveUp() {
  waiting_ = false;
  delay_ = kFirstDelayMs;
  readyAt_ = 0;
}

qint64 TReconnect::WaitLeft(qint64 nowMs) const {
  return std::max<qint64>(readyAt_ - nowMs, 0);
}

void TReconnect::Chose(const QString& path) {
  if (path != path_ && path != link_) {
    waiting_ = false;
  }
}

QString TReconnect::Candidate(const QStringList& listed) const {
  if (!waiting_) {
    return {};
  }
  // Nothing tells whether a server is back but trying it: every attempt is the look, paced by the back-off.
  if (IsNetworkPort(path_)) {
    return path_;
  }
  if (!link_.isEmpty()) {
    if (!listed.contains(link_)) {
      return {};
    }
    // Opened by the link: open the link. Opened by the device's own name: open whatever it is called now.
    return path_ == link_ ? link_ : PathFromNative(ports::DeviceOf(NativePath(link_)));
  }
  // A listed port is back once it is listed again, where the list checks that a live device is behind
  // it; a typed path once it exists again.
  if (wasListed_) {
    return listed.contains(path_) ? path_ : QString();
  }
  return QFileInfo::exists(path_) ? path_ : QString();
}
