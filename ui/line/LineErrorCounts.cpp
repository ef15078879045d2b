/*
 * Folds each error report into running totals by kind, then words those totals as the status bar's
 * text and tooltip. A report carries both bits and per-kind counts, and one rule applied to each
 * kind decides which of them to use.
 */
#include "LineErrorCounts.h"

#include <QCoreApplication>
#include <algorithm>

#include "CommCodes.h"

namespace {

std::int64_t Count(std::uint32_t errors, std::uint32_t bit, bool counted, std::uint32_t count) {
  // With the bit set, a driver count of 3 gives 3 and a count of 0 gives max(0, 1) = 1. Without
  // driver counts the result is just 1 or 0, whatever count holds.
  const std::int64_t named = (errors & bit) ? 1 : 0;
  return counted ? std::max<std::int64_t>(count, named) : named;
}

}  // namespace

void TLineErrorCounts::Add(std::uint32_t errors, const TLineErrorTally& tally) {
  const bool counted = tally.Counted;
  Parity += Count(errors, CeRxParity, counted, tally.Parity);
  Framing += Count(errors, CeFrame, counted, tally.Frame);
  Overrun += Count(errors, CeOverrun, counted, tally.Overrun);
  BufferOverrun += Count(errors, CeRxOver, counted, tally.BufferOverrun);
  Break += Count(errors, CeBreak, counted, tally.Break);
}

QString LineErrorsText(const TLineErrorCounts& counts) {
  return QCoreApplication::translate("LineErrorCounts", "线路错误: %1").arg(counts.Total());
}

QString LineErrorsToolTip(const TLineErrorCounts& counts, bool counted) {
  const QString note =
      counted ? QString()
              : QCoreApplication::translate(
                    "LineErrorCounts",
                    "\n此串口的驱动只报告出现了哪类错误，不报告次数：每次报告每类计 1，实际可能更多");
  // The note fills %6, directly after the break count; when it is empty the reset hint still
  // starts on its own line.
  return QCoreApplication::translate(
             "LineErrorCounts",
             "校验错误: %1\n帧错误: %2\n硬件溢出: %3\n缓冲区溢出: %4\n中断 (Break): %5%6\n单击清零")
      .arg(counts.Parity)
      .arg(counts.Framing)
      .arg(counts.Overrun)
      .arg(counts.BufferOverrun)
      .arg(counts.Break)
      .arg(note);
}
