#pragma once
// The flow-control choices, their names, and what a hold of output is put down to: plain values, testable
// without a window.

#include <QString>
#include <array>
#include <cstdint>

#include "CommBlock.h"

enum class TFlowChoice { None, XonXoff, RtsCts, DsrDtr };

inline constexpr std::array<TFlowChoice, 4> kFlowChoices = {TFlowChoice::None, TFlowChoice::XonXoff,
                                                            TFlowChoice::RtsCts, TFlowChoice::DsrDtr};

// The texts of a choice: its word in the settings file, its name ("无", "XON/XOFF", ...), its menu text
// and what it does.
struct TFlowText {
  const char* key;
  QString name;
  QString mnemonic;
  QString toolTip;
};
TFlowText FlowText(TFlowChoice choice);

// The flow control each way: what holds output back, and how input holds the far end back. A choice sets
// both ways alike; a client of the shared port may set them apart.
struct TFlowInForce {
  TFlowChoice Output = TFlowChoice::None;
  TFlowChoice Input = TFlowChoice::None;
  bool operator==(const TFlowInForce&) const = default;
};

// The choice that sets a way of the line's flow control.
TFlowChoice FlowChoiceOf(TFlowWay way);

// "无", "XON/XOFF", "RTS/CTS", "DSR/DTR".
QString FlowName(TFlowChoice choice);
// A choice's name when both ways agree, else both ways: "发送 XON/XOFF，接收 无".
QString FlowName(TFlowInForce flow);
// The word kept in the settings file, and back; an unknown word gives 无, the first run's choice.
QString FlowKey(TFlowChoice choice);
TFlowChoice FlowFromKey(const QString& key);
// Whether this system's serial driver can do it (Linux has no DSR/DTR handshake).
bool FlowAvailable(TFlowChoice choice);

// Why output stops, as far as the flow choice and the input lines (Ms* bits) tell.
QString HoldReason(TFlowChoice flow, bool hasLines, std::uint32_t lines);
