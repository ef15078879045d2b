#include "LineErrorCounts.h"

#include "CommCodes.h"

void TLineErrorCounts::Add(std::uint32_t errors) {
  Parity += (errors & CeRxParity) ? 1 : 0;
  Framing += (errors & CeFrame) ? 1 : 0;
  Overrun += (errors & CeOverrun) ? 1 : 0;
  BufferOverrun += (errors & CeRxOver) ? 1 : 0;
  Break += (errors & CeBreak) ? 1 : 0;
}

QString LineErrorsText(const TLineErrorCounts& counts) {
  return QStringLiteral("线路错误: %1").arg(counts.Total());
}

QString LineErrorsToolTip(const TLineErrorCounts& counts) {
  return QStringLiteral("校验错误: %1\n帧错误: %2\n硬件溢出: %3\n缓冲区溢出: %4\n中断 (Break): %5\n单击清零")
      .arg(counts.Parity)
      .arg(counts.Framing)
      .arg(counts.Overrun)
      .arg(counts.BufferOverrun)
      .arg(counts.Break);
}
