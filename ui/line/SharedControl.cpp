/*
 * Brings the window into line with a port that a client has reconfigured, and words a note about
 * each such request. FollowPort reads the settings back from the component and passes them to the
 * flow control and the modem lines. SharedControlNote works only from the change record: it picks
 * the flow or the line wording, then a text for the refusal. The notes set what was asked for
 * against what is in force, since the two can differ.
 */
#include "SharedControl.h"

#include <QCoreApplication>

#include "FlowControl.h"
#include "ModemLines.h"
#include "ShareChange.h"
#include "TComm.h"

namespace {

using TControl = TShareControlChange::TControl;
using TRefusal = TShareControlChange::TRefusal;

QString Level(bool on) {
  return on ? QCoreApplication::translate("SharedControl", "有效")
            : QCoreApplication::translate("SharedControl", "无效");
}

QString FlowNote(const QString& address, const TShareControlChange& c) {
  const bool input = c.Control == TControl::InputFlow;
  const QString name = input ? QCoreApplication::translate("SharedControl", "接收流控")
                             : QCoreApplication::translate("SharedControl", "流控");
  const QString asked = FlowName(FlowChoiceOf(c.Flow));
  // A request for input flow names that way alone. Otherwise both ways are given, which FlowName
  // shortens to one name when they agree.
  const QString inForce = input ? FlowName(FlowChoiceOf(c.Input))
                                : FlowName(TFlowInForce{FlowChoiceOf(c.Output), FlowChoiceOf(c.Input)});
  switch (c.Refusal) {
    case TRefusal::None:
      // The arguments go in through one arg call, which replaces all markers in a single pass;
      // chained calls could take a percent sign and digit inside the address for a marker.
      return QCoreApplication::translate("SharedControl", "[%1] 将%2设为 %3").arg(address, name, inForce);
    case TRefusal::PortClosed:
      return QCoreApplication::translate("SharedControl", "[%1] 要求%2为 %3，串口未打开，未设置")
          .arg(address, name, asked);
    case TRefusal::BothWays:
      return QCoreApplication::translate("SharedControl",
                                         "[%1] 要求%2为 %3，硬件流控只能两个方向一起设置，仍为 %4")
          .arg(address, name, asked, inForce);
    // These refusals get the general wording below. Naming them instead of using default lets a
    // compiler point out a newly added refusal.
    case TRefusal::NoLines:
    case TRefusal::Handshake:
    case TRefusal::Device:
      break;
  }
  return QCoreApplication::translate("SharedControl", "[%1] 要求%2为 %3，设备未接受，仍为 %4")
      .arg(address, name, asked, inForce);
}

QString LineNote(const QString& address, const TShareControlChange& c) {
  const bool dtr = c.Control == TControl::Dtr;
  const QString name = dtr ? QStringLiteral("DTR") : QStringLiteral("RTS");
  const QString asked = Level(c.On);
  switch (c.Refusal) {
    case TRefusal::None:
      // Reports the level the record gives for the line, not the one asked for in c.On.
      return QCoreApplication::translate("SharedControl", "[%1] 将 %2 设为 %3")
          .arg(address, name, Level(dtr ? c.Dtr : c.Rts));
    case TRefusal::PortClosed:
      return QCoreApplication::translate("SharedControl", "[%1] 要求 %2 为 %3，串口未打开，未设置")
          .arg(address, name, asked);
    case TRefusal::NoLines:
      return QCoreApplication::translate("SharedControl",
                                         "[%1] 要求 %2 为 %3，此端口没有调制解调器控制线，未设置")
          .arg(address, name, asked);
    case TRefusal::Handshake:
      // The input way is named because it is the one that puts DTR or RTS into handshake, as in
      // ApplyFlow.
      return QCoreApplication::translate("SharedControl", "[%1] 要求 %2 为 %3，%2 由 %4 流控自动控制，未设置")
          .arg(address, name, asked, FlowName(FlowChoiceOf(c.Input)));
    case TRefusal::BothWays:
    case TRefusal::Device:
      break;
  }
  return QCoreApplication::translate("SharedControl", "[%1] 要求 %2 为 %3，设备未接受，仍为 %4")
      .arg(address, name, asked, Level(dtr ? c.Dtr : c.Rts));
}

}  // namespace

void FollowPort(TFlowControl& flowControl, TModemLines& lines, const TComm& comm) {
  if (!comm.IsOpen()) {
    return;
  }
  const TFlowInForce flow = FlowInForce(comm);
  flowControl.Follow(flow);
  // Only the input way matters here: with Output RtsCts and Input None, CTS holds output back but
  // RTS stays free, so its toggle remains usable.
  lines.SetHandshake(flow.Input == TFlowChoice::DsrDtr, flow.Input == TFlowChoice::RtsCts);
  lines.FollowOutputs();
}

QString SharedControlNote(const QString& address, const TShareControlChange& change) {
  return change.Control == TControl::Flow || change.Control == TControl::InputFlow
             ? FlowNote(address, change)
             : LineNote(address, change);
}
