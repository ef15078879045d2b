/*
 * Keeps the wording of each flow-control choice in one place, FlowText, from which both names and
 * keys are drawn. A key is turned back into a choice by matching it against those same keys, and
 * the result must then pass the platform check. The reason for a held send is worked out
 * separately, from the choice and the modem lines.
 */
#include "FlowChoice.h"

#include <QCoreApplication>

#include "CommCodes.h"
#include "NamedChoice.h"

TFlowText FlowText(TFlowChoice choice) {
  switch (choice) {
    case TFlowChoice::None:
      return {"none", QCoreApplication::translate("FlowChoice", "无"),
              QCoreApplication::translate("FlowChoice", "无(&N)"),
              QCoreApplication::translate("FlowChoice",
                                          "不做流控：0x11 和 0x13 与其他字节一样收发，适合二进制数据")};
    case TFlowChoice::RtsCts:
      return {
          "rtscts", QStringLiteral("RTS/CTS"), QStringLiteral("RTS/CTS(&R)"),
          QCoreApplication::translate("FlowChoice", "硬件流控：CTS 为低时暂停发送，接收来不及时拉低 RTS")};
    case TFlowChoice::DsrDtr:
      return {
          "dsrdtr", QStringLiteral("DSR/DTR"), QStringLiteral("DSR/DTR(&D)"),
          QCoreApplication::translate("FlowChoice", "硬件流控：DSR 为低时暂停发送，接收来不及时拉低 DTR")};
    // Leaves the switch for the return below, so a value outside the enumeration still gets a
    // text.
    case TFlowChoice::XonXoff:
      break;
  }
  return {"xonxoff", QStringLiteral("XON/XOFF"), QStringLiteral("XON/XOFF(&X)"),
          QCoreApplication::translate(
              "FlowChoice",
              "软件流控：收到 XOFF (0x13) 暂停发送，XON (0x11) 继续；数据中的 0x11、0x13 会被吞掉")};
}

TFlowChoice FlowChoiceOf(TFlowWay way) {
  switch (way) {
    case TFlowWay::XonXoff:
      return TFlowChoice::XonXoff;
    case TFlowWay::Hardware:
      return TFlowChoice::RtsCts;
    case TFlowWay::DsrDtr:
      return TFlowChoice::DsrDtr;
    case TFlowWay::None:
      break;
  }
  return TFlowChoice::None;
}

QString FlowName(TFlowChoice choice) {
  return FlowText(choice).name;
}

// Output RTS/CTS with input XON/XOFF gives "发送 RTS/CTS，接收 XON/XOFF"; equal directions give the one
// name.
QString FlowName(TFlowInForce flow) {
  if (flow.Output == flow.Input) {
    return FlowName(flow.Output);
  }
  return QCoreApplication::translate("FlowChoice", "发送 %1，接收 %2")
      .arg(FlowName(flow.Output), FlowName(flow.Input));
}

QString FlowKey(TFlowChoice choice) {
  return QString::fromLatin1(FlowText(choice).key);
}

// An unknown key and a choice the platform lacks both become None, as "dsrdtr" does on Linux.
TFlowChoice FlowFromKey(const QString& key) {
  const std::optional<TFlowChoice> choice = ChoiceNamed(kFlowChoices, FlowKey, key);
  return choice && FlowAvailable(*choice) ? *choice : TFlowChoice::None;
}

bool FlowAvailable(TFlowChoice choice) {
#ifdef Q_OS_LINUX
  return choice != TFlowChoice::DsrDtr;
#else
  static_cast<void>(choice);
  return true;
#endif
}

// The bits in lines count only when hasLines is true; without them, or with the line high, RTS/CTS
// and DSR/DTR end at the general reason. XOFF shows on no modem line, hence the "可能" in its text.
QString HoldReason(TFlowChoice flow, bool hasLines, std::uint32_t lines) {
  if (flow == TFlowChoice::RtsCts && hasLines && !(lines & MsCtsOn)) {
    return QCoreApplication::translate("FlowChoice", "CTS 为低：对方要求暂停");
  }
  if (flow == TFlowChoice::DsrDtr && hasLines && !(lines & MsDsrOn)) {
    return QCoreApplication::translate("FlowChoice", "DSR 为低：对方要求暂停");
  }
  if (flow == TFlowChoice::XonXoff) {
    return QCoreApplication::translate("FlowChoice", "可能收到了 XOFF，正在等待 XON");
  }
  return QCoreApplication::translate("FlowChoice", "对方没有读取数据");
}
