#pragma once
// 自动重连: after the open port hangs up, waits for the same device to come back. The same device is the
// one behind the same /dev/serial/by-id link where the port has one (a board that returns as ttyUSB1
// instead of ttyUSB0 is still found), otherwise the same path.

#include <QString>
#include <QStringList>

class TReconnect {
 public:
  // A port was opened: what identifies its device. `listed`: the port list at the time.
  void Opened(const QString& path, const QString& byIdFolder, const QStringList& listed);
  // The open port hung up: wait for it when `enabled`.
  void Lost(bool enabled);
  // The user picked `path` in the port list: waiting ends unless it is the port waited for.
  void Chose(const QString& path);
  void GiveUp() { waiting_ = false; }
  bool Waiting() const { return waiting_; }

  // The path to open now that the port list is `listed`, or empty while the device is not back.
  QString Candidate(const QStringList& listed) const;

 private:
  QString path_;
  QString link_;  // the by-id link of the device, or empty
  bool wasListed_ = false;
  bool waiting_ = false;
};
