#pragma once
// Line errors counted by kind, and how the status bar words them: plain values, testable without a window.

#include <QString>
#include <cstdint>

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
