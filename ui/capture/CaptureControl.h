#pragma once
// 工具 → 记录到文件 and its status-bar lamp: starts and stops the capture, keeps its form and roll-over
// size, shows the file and its size, and turns the lamp red when the disk refuses a write.

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "Capture.h"

class QAction;
class QMenu;
class TChoiceMenu;
class TStatusItem;

class TCaptureControl : public QObject {
  Q_OBJECT
 public:
  // folder() names where files go; report(text) puts a stamped line in the receive area.
  TCaptureControl(QMenu* toolsMenu, TStatusItem* lamp, std::function<QString()> folder,
                  std::function<void(const QString&)> report);

  void Start();
  void Stop();
  bool Active() const { return capture_.Active(); }
  bool Failed() const { return failed_; }
  const TCapture& Capture() const { return capture_; }

  // A received block, whatever the area does with it (paused, hex, text).
  void Received(const QByteArray& block, const QString& mark);
  // Text capture by line (stamps by line): one stamped line a received line, however many blocks bring it.
  void SetByLine(bool byLine) { capture_.SetByLine(byLine); }
  void Sent(const QString& echoLine);
  void SetEncoding(TEncoding encoding) { capture_.SetEncoding(encoding); }

  QAction* Toggle = nullptr;
  TChoiceMenu* Form = nullptr;
  TChoiceMenu* RollMegabytes = nullptr;
  TStatusItem* Lamp = nullptr;

 private:
  void Fail(const QString& error);
  void ShowState();

  TCapture capture_;
  std::function<QString()> folder_;
  std::function<void(const QString&)> report_;
  QTimer refresh_;
  bool failed_ = false;
};

// A byte count as the status bar shows it: "512 B", "3.4 KB", "12.0 MB", "1.20 GB".
QString SizeText(qint64 bytes);
