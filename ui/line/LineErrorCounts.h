#pragma once
// Line errors counted by kind, and how the status bar words them: plain values, testable without a window.

#include <QString>
#include <cstdint>

#include "CommDevice.h"

struct TLineErrorCounts {
  std::int64_t Parity = 0;
  std::int64_t Framing = 0;
  std::int64_t Overrun = 0;        // the UART's own buffer
  std::int64_t BufferOverrun = 0;  // the driver's receive buffer
  std::int64_t Break = 0;

  // Adds the driver's counts where it keeps them; otherwise each kind named by the line-error bits (Ce*)
  // once. A kind named but counted 0 (a counter the driver does not keep) still counts once.
  void Add(std::uint32_t errors, const TLineErrorTally& tally = {});
  std::int64_t Total() const { return Parity + Framing + Overrun + BufferOverrun + Break; }
};

QString LineErrorsText(const TLineErrorCounts& counts);
// counted: whether the driver counts every error, or only says which kinds occurred (then said too).
QString LineErrorsToolTip(const TLineErrorCounts& counts, bool counted = true);
