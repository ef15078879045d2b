/*
 * Turns a client's telnet events into replies and port requests for the server end of RFC 2217.
 * Start() sends the offers, and Take() then settles agreement on the option and passes command
 * payloads to Command(), which answers most of them from `line_`. A setting goes through the
 * caller's `apply`, whose returned line replaces `line_` before the answer is built, so a refusal
 * shows up as the old value. ModemState() works the other way, turning level changes at the port
 * into notifications filtered by the client's mask.
 */
#include "ComPortServer.h"

using namespace telnet;

namespace {

// The text sent to a client that asks; inside Command() the command code of the same name is
// reached as `cpo::Signature`.
constexpr char Signature[] = "Tavrel shared port";

// An answer carries the client's command code shifted by ServerOffset, which tells the two
// directions apart.
std::string Answer(std::uint8_t command, const std::string& value) {
  return ComPortCommand(static_cast<std::uint8_t>(command + cpo::ServerOffset), value);
}

std::string Answer(std::uint8_t command, std::uint8_t value) {
  return Answer(command, std::string(1, static_cast<char>(value)));
}

// Most significant byte first, whatever the host's byte order: 9600 is 0x2580 and becomes 00 00 25
// 80.
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// The line after a request that a port took as asked.
TComPortLine Taken(TComPortLine line, const TComPortRequest& request) {
  using TKind = TComPortRequest::TKind;
  const std::uint32_t v = request.Value;
  switch (request.Kind) {
    case TKind::BaudRate:
      line.BaudRate = v;
      break;
    case TKind::DataSize:
      line.DataSize = static_cast<std::uint8_t>(v);
      break;
    case TKind::Parity:
      line.Parity = static_cast<std::uint8_t>(v);
      break;
    case TKind::StopSize:
      line.StopSize = static_cast<std::uint8_t>(v);
      break;
    // A purge discards data and changes no setting, so the line comes back as it was.
    case TKind::Purge:
      break;
    case TKind::Control:
      switch (v) {
        case cpo::OutFlowNone:
        case cpo::OutFlowXonXoff:
        case cpo::OutFlowHardware:
          line.OutFlow = static_cast<std::uint8_t>(v);
          break;
        case cpo::BreakOn:
        case cpo::BreakOff:
          // One comparison serves both cases: BreakOff compares unequal and gives false. DTR and
          // RTS below work the same way.
          line.Break = v == cpo::BreakOn;
          break;
        case cpo::DtrOn:
        case cpo::DtrOff:
          line.Dtr = v == cpo::DtrOn;
          break;
        case cpo::RtsOn:
        case cpo::RtsOff:
          line.Rts = v == cpo::RtsOn;
          break;
        case cpo::InFlowNone:
        case cpo::InFlowXonXoff:
        case cpo::InFlowHardware:
          line.InFlow = static_cast<std::uint8_t>(v);
          break;
        default:
          break;
      }
      break;
  }
  return line;
}

}  // namespace

std::string TComPortServer::Start() {
  std::string out;
  for (const std::uint8_t option : {OptBinary, OptSga}) {
    // Each option is asked for in both directions, since telnet negotiates them separately.
    options_.Ask(Will, option, out);
    options_.Ask(Do, option, out);
  }
  options_.Ask(Do, OptComPort, out);
  // From here on Take() may read a command as agreement; before Start() only a negotiated WILL
  // counts.
  offered_ = true;
  return out;
}

void TComPortServer::Take(const TTelnetEvent& event, std::string& reply,
                          std::vector<TComPortRequest>& requests) {
  // The lambda reads `line_` at each call, and Command() stores the result back, so successive
  // requests build on one another.
  Take(event, reply, [&](const TComPortRequest& request) {
    requests.push_back(request);
    return Taken(line_, request);
  });
}

void TComPortServer::Take(const TTelnetEvent& event, std::string& reply, const TComPortApply& apply) {
  if (event.Kind == TTelnetEvent::TKind::Subnegotiation) {
    if (event.Option != OptComPort) {
      return;
    }
    // pySerial 3.5 may read our DO before it sends its own WILL, take the DO for the answer to it and never
    // send it: a command after our offer, from a client that has not refused it, is its agreement.
    agreed_ = agreed_ || (offered_ && !refused_);
    if (agreed_) {
      Command(event.Payload, reply, apply);
    }
    return;
  }
  if (event.Kind != TTelnetEvent::TKind::Negotiation) {
    return;
  }
  // The client's side of COM-PORT-OPTION is the one that matters: it is the client that sends commands.
  switch (options_.Take(event.Verb, event.Option, reply)) {
    case TTelnetOptions::TChange::HimOn:
      if (event.Option == OptComPort) {
        agreed_ = true;
        // A client that refused earlier may still turn the option on later.
        refused_ = false;
      }
      break;
    case TTelnetOptions::TChange::HimOff:
      if (event.Option == OptComPort) {
        agreed_ = false;
        // Without this flag the next subnegotiation would count as agreement again, because the
        // offer was still made.
        refused_ = true;
      }
      break;
    case TTelnetOptions::TChange::UsOn:
    case TTelnetOptions::TChange::UsOff:
    case TTelnetOptions::TChange::None:
      break;
  }
}

void TComPortServer::Command(const std::string& payload, std::string& reply, const TComPortApply& apply) {
  if (payload.empty()) {
    return;
  }
  const auto command = static_cast<std::uint8_t>(payload[0]);
  const std::string value = payload.substr(1);
  // A missing value reads as 0, which lies outside the ranges accepted for data size, parity and
  // stop size, so nothing is applied and the answer gives the current setting.
  const std::uint8_t byte = value.empty() ? 0 : static_cast<std::uint8_t>(value[0]);
  using TKind = TComPortRequest::TKind;
  switch (command) {
    case cpo::Signature:
      // Only an empty signature is a question; one that carries text gets no answer.
      if (value.empty()) {
        reply += Answer(command, std::string(Signature));
      }
      break;
    case cpo::SetBaudRate:
      if (value.size() == 4) {
        // Each byte passes through uint8_t because char may be signed: in 00 01 C2 00 (115200) a
        // sign-extended C2 would overwrite the bytes above it.
        const std::uint32_t baud = static_cast<std::uint32_t>(static_cast<std::uint8_t>(value[0])) << 24 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(value[1])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(value[2])) << 8 |
                                   static_cast<std::uint8_t>(value[3]);
        // Zero asks for the current rate, so the port is left alone and only the answer is sent.
        if (baud != 0) {
          line_ = apply({TKind::BaudRate, baud});
        }
        reply += Answer(command, Be32(line_.BaudRate));
      }
      break;
    case cpo::SetDataSize:
      if (byte >= 5 && byte <= 8) {
        line_ = apply({TKind::DataSize, byte});
      }
      reply += Answer(command, line_.DataSize);
      break;
    case cpo::SetParity:
      if (byte >= 1 && byte <= 5) {
        line_ = apply({TKind::Parity, byte});
      }
      reply += Answer(command, line_.Parity);
      break;
    case cpo::SetStopSize:
      if (byte >= 1 && byte <= 3) {
        line_ = apply({TKind::StopSize, byte});
      }
      reply += Answer(command, line_.StopSize);
      break;
    case cpo::SetControl:
      reply += Answer(command, ControlAnswer(byte, apply));
      break;
    case cpo::NotifyLineState:
      reply += Answer(command, std::uint8_t{0});
      break;
    case cpo::NotifyModemState:
      // Levels only, without change bits, as last given to ModemState(); the client's mask is not
      // applied here.
      reply += Answer(command, static_cast<std::uint8_t>(lastLines_ & cpo::ModemLevels));
      break;
    case cpo::SetLineStateMask:
      reply += Answer(command, byte);
      break;
    case cpo::SetModemStateMask:
      // Used by ModemState() from the next change on; a mask of 0 silences it altogether.
      modemMask_ = byte;
      reply += Answer(command, byte);
      break;
    case cpo::PurgeData:
      if (byte >= 1 && byte <= 3) {
        line_ = apply({TKind::Purge, byte});
      }
      // A purge leaves no value in force to report, so the byte is echoed.
      reply += Answer(command, byte);
      break;
    default:
      // Flow-control suspend and resume: TCP's own flow control holds the client already.
      break;
  }
}

std::uint8_t TComPortServer::ControlAnswer(std::uint8_t value, const TComPortApply& apply) {
  // Replaces `line_` with what the port reports. If DtrOn is asked for and the port keeps DTR low,
  // `line_.Dtr` is false and the answer is DtrOff.
  auto set = [&](std::uint8_t v) { line_ = apply({TComPortRequest::TKind::Control, v}); };
  // Each group of settings falls through to its query, so a change and a question are answered by
  // the same statement.
  switch (value) {
    case cpo::OutFlowNone:
    case cpo::OutFlowXonXoff:
    case cpo::OutFlowHardware:
      set(value);
      [[fallthrough]];
    case 0:  // asks for the outbound flow control
      return line_.OutFlow;
    case cpo::BreakOn:
    case cpo::BreakOff:
      set(value);
      [[fallthrough]];
    case 4:  // asks for the break state
      return line_.Break ? cpo::BreakOn : cpo::BreakOff;
    case cpo::DtrOn:
    case cpo::DtrOff:
      set(value);
      [[fallthrough]];
    case 7:  // asks for DTR
      return line_.Dtr ? cpo::DtrOn : cpo::DtrOff;
    case cpo::RtsOn:
    case cpo::RtsOff:
      set(value);
      [[fallthrough]];
    case 10:  // asks for RTS
      return line_.Rts ? cpo::RtsOn : cpo::RtsOff;
    case cpo::InFlowNone:
    case cpo::InFlowXonXoff:
    case cpo::InFlowHardware:
      set(value);
      [[fallthrough]];
    case 13:  // asks for the inbound flow control
      return line_.InFlow;
    default:
      // DCD, DTR and DSR flow control are not offered: the answer says what stays in force.
      return line_.InFlow;
  }
}

std::string TComPortServer::ModemState(std::uint32_t lines) {
  const std::uint8_t levels = static_cast<std::uint8_t>(lines & cpo::ModemLevels);
  // Compares with the levels of the previous call. These start at 0, so the first call reports
  // each line that is already up as changed.
  const std::uint8_t changed = static_cast<std::uint8_t>((levels ^ lastLines_) & cpo::ModemLevels);
  // Stored before the mask is tested, so a change the mask holds back is not reported later when
  // the client widens it.
  lastLines_ = levels;
  if (changed == 0) {
    return {};
  }
  // The value combines current levels with change bits: if CTS stays up and DSR rises, it holds
  // both levels plus 0x02.
  std::uint8_t value = levels;
  value |= (changed & cpo::ModemCts) ? 0x01 : 0;
  value |= (changed & cpo::ModemDsr) ? 0x02 : 0;
  // Ring is flagged only when it falls; a rising RI shows in its level bit alone.
  value |= ((changed & cpo::ModemRi) && !(levels & cpo::ModemRi)) ? cpo::ModemRiTrailingEdge : 0;
  value |= (changed & cpo::ModemCd) ? cpo::ModemDeltaCd : 0;
  if ((value & modemMask_) == 0) {
    return {};
  }
  return Answer(cpo::NotifyModemState, static_cast<std::uint8_t>(value & modemMask_));
}
