#pragma once
// The send box's keys: Ctrl+Enter sends (Enter alone still breaks the line, the box holds several), and
// Alt+Up / Alt+Down walk the last sends, which are remembered for the next start.

#include <QObject>
#include <QString>

#include "SendHistory.h"

class QPlainTextEdit;

class TSendBoxKeys : public QObject {
  Q_OBJECT
 public:
  explicit TSendBoxKeys(QPlainTextEdit& box, QObject* parent = nullptr);

  // A text went out from the box: the newest entry of the history, remembered.
  void Sent(const QString& text);
  const TSendHistory& History() const { return history_; }

 signals:
  // Ctrl+Enter was pressed in the box.
  void SendRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPlainTextEdit& box_;
  TSendHistory history_;
};
