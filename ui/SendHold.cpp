/*
 * Shows a status bar item while output is blocked and keeps the unsent rest of a send. TakeRest
 * hands that rest over once; Release ends the hold and drops whatever is left.
 */
#include "SendHold.h"

#include <QStatusBar>
#include <utility>

#include "CommCodes.h"
#include "StatusItem.h"

// A low line is blamed only when hasLines says the states are known; otherwise the general reason
// is given.
QString HoldReason(TFlowChoice flow, bool hasLines, std::uint32_t lines) {
  if (flow == TFlowChoice::RtsCts && hasLines && !(lines & MsCtsOn)) {
    return QStringLiteral("CTS 为低：对方要求暂停");
  }
  if (flow == TFlowChoice::DsrDtr && hasLines && !(lines & MsDsrOn)) {
    return QStringLiteral("DSR 为低：对方要求暂停");
  }
  if (flow == TFlowChoice::XonXoff) {
    return QStringLiteral("可能收到了 XOFF，正在等待 XON");
  }
  return QStringLiteral("对方没有读取数据");
}

TSendHold::TSendHold(QStatusBar& bar, QObject* parent) : QObject(parent) {
  Item = new TStatusItem("StatusSendHold", QStringLiteral("输出受阻"), QString(), &bar);
  Item->SetDot(QColor(0xC6, 0x28, 0x28));
  bar.addWidget(Item);
  Item->hide();
}

void TSendHold::Hold(const QString& reason, QByteArray rest) {
  held_ = true;
  // An empty rest leaves the earlier one in place, so repeated holds don't lose unsent bytes.
  if (!rest.isEmpty()) {
    rest_ = std::move(rest);
  }
  QString tip =
      QStringLiteral("发送队列已满，新的发送未被接受，也未计数和回显（定时发送暂停）。\n原因：") + reason;
  if (!rest_.isEmpty()) {
    tip += QStringLiteral("\n上一次发送还剩 %1 字节，队列空出后继续发送").arg(rest_.size());
  }
  Item->setToolTip(tip);
  Item->show();
}

// The hold itself stays on, and the tooltip keeps its old count until Hold runs again.
QByteArray TSendHold::TakeRest() {
  return std::exchange(rest_, QByteArray());
}

void TSendHold::Release() {
  held_ = false;
  rest_.clear();
  Item->hide();
}
