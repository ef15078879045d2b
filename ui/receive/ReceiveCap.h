#pragma once
// The receive area's memory bound. With automatic clearing off a day of fast data would take gigabytes, so
// the area keeps at most a fixed amount (text and its records); beyond it the oldest rows go, and the area
// says so in one line, once until it is emptied, pointing to capture (工具 → 记录到文件), which keeps all.

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>

class TReceiveMemo;

class TReceiveCap : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kDefaultBytes = qint64{256} * 1024 * 1024;

  // stamp gives the log stamp the note begins with.
  TReceiveCap(TReceiveMemo* memo, std::function<QString()> stamp);

  qint64 Bytes() const { return bytes_; }
  void SetBytes(qint64 bytes);

 private:
  void Dropped(qint64 paragraphs);

  TReceiveMemo* memo_;
  std::function<QString()> stamp_;
  qint64 bytes_ = kDefaultBytes;
};
