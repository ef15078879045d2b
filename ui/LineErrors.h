#pragma once
// Line errors (OnReceiveError) counted by kind; the status bar shows the total, red once any occurred,
// the kinds in its tooltip, and a click (or 工具 → 线路错误清零) starts the counts again. Nothing goes
// into the receive area.

#include <QObject>
#include <QString>
#include <cstdint>

class QAction;
class QMenu;
class QStatusBar;
class TStatusItem;

struct TLineErrorCounts {
  std::int64_t Parity = 0;
  std::int64_t Framing = 0;
  std::int64_t Overrun = 0;        // the UART's own buffer
  std::int64_t BufferOverrun = 0;  // the driver's receive buffer
  std::int64_t Break = 0;

  // Counts each kind named by the line-error bits (Ce*) once.
  void Add(std::uint32_t errors);
  std::int64_t Total() const { return Parity + Framing + Overrun + BufferOverrun + Break; }
};

QString LineErrorsText(const TLineErrorCounts& counts);
QString LineErrorsToolTip(const TLineErrorCounts& counts);

class TLineErrors : public QObject {
  Q_OBJECT
 public:
  TLineErrors(QMenu& tools, QStatusBar& bar, QObject* parent);

  void Add(std::uint32_t errors);
  void Reset();
  const TLineErrorCounts& Counts() const { return counts_; }

  TStatusItem* Item = nullptr;
  QAction* ActionReset = nullptr;

 private:
  void Show();

  TLineErrorCounts counts_;
};
