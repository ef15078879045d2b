#pragma once
// Line errors (OnReceiveError) counted by kind; the status bar shows the total, red once any occurred,
// the kinds in its tooltip, and a click (or 工具 → 线路错误清零) starts the counts again. Nothing goes
// into the receive area.

#include <QObject>
#include <QString>
#include <cstdint>

#include "LineErrorCounts.h"

class QAction;
class QMenu;
class QStatusBar;
class TStatusItem;

class TLineErrors : public QObject {
  Q_OBJECT
 public:
  TLineErrors(QMenu& tools, QStatusBar& bar, QObject* parent);

  void Add(std::uint32_t errors, const TLineErrorTally& tally = {});
  void Reset();
  const TLineErrorCounts& Counts() const { return counts_; }

  TStatusItem* Item = nullptr;
  QAction* ActionReset = nullptr;

 private:
  void Show();

  TLineErrorCounts counts_;
  bool counted_ = true;  // the last report came with the driver's counts (or none came yet)
};
