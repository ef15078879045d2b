#pragma once
// 自动重连: after the open port hangs up, waits for the same device to come back. The same device is the
// one behind the same /dev/serial/by-id link where the port has one (a board that returns as ttyUSB1
// instead of ttyUSB0 is still found), otherwise the same path. Attempts back off: a device that stays
// listed but fails at once after every opening is tried again after 0.1 s, then 0.2 s, ... up to 5 s, so
// that it cannot fill the area with lines at the event loop's speed. A port across the network is tried
// again at the same pace, at the same address, for as long as the wait lasts.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TReconnect {
 public:
  static constexpr qint64 kFirstDelayMs = 100;
  static constexpr qint64 kLongestDelayMs = 5000;

  // A port was opened at nowMs (a steady clock's milliseconds): what identifies its device. `listed`: the
  // port list at the time.
  void Opened(const QString& path, const QString& byIdFolder, const QStringList& listed, qint64 nowMs);
  // The open port hung up: wait for it when `enabled`. A port that had stayed open for the longest delay
  // starts the back-off afresh.
  void Lost(bool enabled, qint64 nowMs);
  // An attempt to reopen failed: the next one waits longer.
  void Failed(qint64 nowMs);
  // The device was seen gone from the list: once back it is opened at once, the back-off begun afresh.
  void Absent();
  // The user picked `path` in the port list: waiting ends unless it is the port waited for.
  void Chose(const QString& path);
  // The user's own choice (the switch, the menu) ends the wait and the back-off.
  void GiveUp();
  bool Waiting() const { return waiting_; }
  // Milliseconds before the next attempt may be made; 0 when it may be made now.
  qint64 WaitLeft(qint64 nowMs) const;

  // The path to open now that the port list is `listed`, or empty while the device is not back (whatever
  // the back-off says).
  QString Candidate(const QStringList& listed) const;

 private:
  QString path_;
  QString link_;  // the by-id link of the device, or empty
  bool wasListed_ = false;
  bool waiting_ = false;
  qint64 openedAt_ = 0;
  qint64 readyAt_ = 0;
  qint64 delay_ = kFirstDelayMs;  // the wait after the next failure
};
