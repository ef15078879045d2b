/*
 * Turns line settings and control requests into COM-PORT-OPTION commands, and the server's notices
 * into modem levels, events and errors. SetState, SetDtr, SetRts and SetBreak store what was asked
 * and append commands only after agreement; Take follows the negotiation and, at agreement, has
 * Agree send the stored state in one go. Subnegotiations pass from Take to Notice, which gathers
 * events and errors until TakeEvents and TakeErrors collect them.
 */
#include "ComPortClient.h"

#include "CommCodes.h"

using namespace telnet;

namespace {

constexpr char Signature[] = "Tavrel";

std::uint8_t ParityValue(std::uint8_t parity) {
  // None, odd, even, mark, space are 1 to 5 on the wire.
  return parity <= 4 ? static_cast<std::uint8_t>(parity + 1) : 1;
}

// The wire numbers do not follow the block's order: 0 becomes 1, 1 becomes 3 and 2 stays 2. Any
// other value counts as one stop bit.
std::uint8_t StopValue(std::uint8_t stop) {
  switch (stop) {
    case 1:
      return 3;  // one and a half
    case 2:
      return 2;
    default:
      return 1;
  }
}

}  // namespace

std::string TComPortClient::Start() {
  std::string out;
  for (const std::uint8_t option : {OptBinary, OptSga, OptComPort}) {
    options_.Ask(Will, option, out);
  }
  for (const std::uint8_t option : {OptBinary, OptSga}) {
    options_.Ask(Do, option, out);
  }
  return out;
}

void TComPortClient::Take(const TTelnetEvent& event, std::string& reply) {
  if (event.Kind == TTelnetEvent::TKind::Subnegotiation) {
    if (event.Option == OptComPort) {
      Notice(event.Payload, reply);
    }
    return;
  }
  if (event.Kind != TTelnetEvent::TKind::Negotiation) {
    return;
  }
  const std::uint8_t option = event.Option;
  // The option table gets the reply first, so an answer it writes stands ahead of the commands
  // that Agree appends.
  switch (options_.Take(event.Verb, option, reply)) {
    case TTelnetOptions::TChange::UsOn:
    case TTelnetOptions::TChange::HimOn:
      // A server that offers the option the other way round speaks it all the same.
      if (option == OptComPort) {
        Agree(reply);
      }
      break;
    case TTelnetOptions::TChange::UsOff:
      if (option == OptComPort && !agreed_) {
        refused_ = true;
      }
      break;
    case TTelnetOptions::TChange::HimOff:
    case TTelnetOptions::TChange::None:
      break;
  }
}

void TComPortClient::Agree(std::string& out) {
  // Both directions of the option can come on, each with its own change; the setup must go out
  // only for the first.
  if (agreed_) {
    return;
  }
  agreed_ = true;
  refused_ = false;
  // The line-state mask names just the four conditions that Notice translates, while the modem
  // mask lets every level and change bit through.
  out += ComPortCommand(cpo::SetLineStateMask, static_cast<std::uint8_t>(cpo::LineBreak | cpo::LineFraming |
                                                                         cpo::LineParity | cpo::LineOverrun));
  out += ComPortCommand(cpo::SetModemStateMask, static_cast<std::uint8_t>(0xFF));
  // The block goes first because it may carry DTR and RTS levels of its own. With DTR enabled in
  // the block and a later SetDtr(false), the server gets DTR on, then DTR off, and the later
  // request wins.
  if (block_) {
    out += SettingsCommands(*block_);
  }
  if (dtr_) {
    out += ComPortCommand(cpo::SetControl, *dtr_ ? cpo::DtrOn : cpo::DtrOff);
  }
  if (rts_) {
    out += ComPortCommand(cpo::SetControl, *rts_ ? cpo::RtsOn : cpo::RtsOff);
  }
  if (break_) {
    out += ComPortCommand(cpo::SetControl, cpo::BreakOn);
  }
}

void TComPortClient::Notice(const std::string& payload, std::string& reply) {
  if (payload.empty()) {
    return;
  }
  const auto command = static_cast<std::uint8_t>(payload[0]);
  // A missing value reads as 0, which is also a valid state, so the cases below check the
  // payload's length before using it.
  const auto value = payload.size() > 1 ? static_cast<std::uint8_t>(payload[1]) : std::uint8_t{0};
  switch (command) {
    case cpo::Signature + cpo::ServerOffset:
      // An empty signature asks for ours.
      if (payload.size() == 1) {
        reply += ComPortCommand(cpo::Signature, std::string(Signature));
      }
      break;
    case cpo::NotifyLineState + cpo::ServerOffset:
      if (payload.size() > 1) {
        std::uint32_t errors = 0;
        errors |= (value & cpo::LineOverrun) ? CeOverrun : 0;
        errors |= (value & cpo::LineParity) ? CeRxParity : 0;
        errors |= (value & cpo::LineFraming) ? CeFrame : 0;
        errors |= (value & cpo::LineBreak) ? CeBreak : 0;
        errors_ |= errors;
        if (errors != 0) {
          events_ |= EvErr;
        }
      }
      break;
    case cpo::NotifyModemState + cpo::ServerOffset:
      if (payload.size() > 1) {
        // The old levels are needed to find changes the server did not flag. A carrier event comes
        // from the delta bit or from a differing level; a ring event from the trailing-edge bit,
        // which also reveals a ring that began and ended between two notices, or from RI going
        // from low to high.
        const std::uint8_t before = modem_;
        modem_ = value;
        if ((value & cpo::ModemDeltaCd) || ((before ^ value) & cpo::ModemCd)) {
          events_ |= EvRlsd;
        }
        if ((value & cpo::ModemRiTrailingEdge) || (!(before & cpo::ModemRi) && (value & cpo::ModemRi))) {
          events_ |= EvRing;
        }
      }
      break;
    default:
      // Answers to our settings, and flow-control requests: TCP's own flow control already holds us.
      break;
  }
}

std::uint32_t TComPortClient::TakeEvents(std::uint32_t mask) {
  const std::uint32_t events = events_ & mask;
  // Events outside the mask stay for a later call: with EvErr and EvRing waiting, a mask of EvRing
  // returns EvRing and keeps EvErr.
  events_ &= ~mask;
  return events;
}

std::uint32_t TComPortClient::TakeErrors() {
  const std::uint32_t errors = errors_;
  errors_ = 0;
  return errors;
}

void TComPortClient::SetState(const TCommBlock& block, std::string& out) {
  block_ = block;
  // The block's own DTR and RTS levels replace those set one by one before.
  dtr_.reset();
  rts_.reset();
  if (agreed_) {
    out += SettingsCommands(block);
  }
}

void TComPortClient::SetDtr(bool on, std::string& out) {
  dtr_ = on;
  if (agreed_) {
    out += ComPortCommand(cpo::SetControl, on ? cpo::DtrOn : cpo::DtrOff);
  }
}

void TComPortClient::SetRts(bool on, std::string& out) {
  rts_ = on;
  if (agreed_) {
    out += ComPortCommand(cpo::SetControl, on ? cpo::RtsOn : cpo::RtsOff);
  }
}

void TComPortClient::SetBreak(bool on, std::string& out) {
  break_ = on;
  if (agreed_) {
    out += ComPortCommand(cpo::SetControl, on ? cpo::BreakOn : cpo::BreakOff);
  }
}

void TComPortClient::Purge(bool receive, bool transmit, std::string& out) {
  // What was queued before the server agreed never reached it: nothing to drop there.
  if (!agreed_ || (!receive && !transmit)) {
    return;
  }
  const std::uint8_t which = receive && transmit ? cpo::PurgeBoth
                             : receive           ? cpo::PurgeReceive
                                                 : cpo::PurgeTransmit;
  out += ComPortCommand(cpo::PurgeData, which);
}

// Builds the commands from the block alone, without touching the client's state. A baud rate of 0
// sends no rate command, and a data size outside 5 to 8 is sent as 8.
std::string TComPortClient::SettingsCommands(const TCommBlock& block) {
  std::string out;
  if (block.BaudRate != 0) {
    out += ComPortBaudRate(block.BaudRate);
  }
  const std::uint8_t bits = block.ByteSize >= 5 && block.ByteSize <= 8 ? block.ByteSize : 8;
  out += ComPortCommand(cpo::SetDataSize, bits);
  out += ComPortCommand(cpo::SetParity, ParityValue(block.Parity));
  out += ComPortCommand(cpo::SetStopSize, StopValue(block.StopBits));
  // Either sign of hardware flow control is enough, CTS-controlled output or RTS handshake, since
  // the one command covers both directions.
  const bool hardware = (block.Flags & CommFlag::OutxCtsFlow) || block.RtsControl() == LineControl::Handshake;
  if (hardware) {
    // Hardware flow control is both ways at the server; an inbound setting after it could undo it.
    out += ComPortCommand(cpo::SetControl, cpo::OutFlowHardware);
  } else {
    out += ComPortCommand(cpo::SetControl,
                          (block.Flags & CommFlag::OutX) ? cpo::OutFlowXonXoff : cpo::OutFlowNone);
    out +=
        ComPortCommand(cpo::SetControl, (block.Flags & CommFlag::InX) ? cpo::InFlowXonXoff : cpo::InFlowNone);
  }
  switch (block.DtrControl()) {
    case LineControl::Enable:
      out += ComPortCommand(cpo::SetControl, cpo::DtrOn);
      break;
    case LineControl::Disable:
      out += ComPortCommand(cpo::SetControl, cpo::DtrOff);
      break;
    default:
      break;
  }
  // Under hardware flow control RTS belongs to the handshake, so no fixed level is sent. A block
  // with CTS-controlled output and RTS enabled yields the hardware command and no RTS command.
  if (!hardware) {
    switch (block.RtsControl()) {
      case LineControl::Enable:
        out += ComPortCommand(cpo::SetControl, cpo::RtsOn);
        break;
      case LineControl::Disable:
        out += ComPortCommand(cpo::SetControl, cpo::RtsOff);
        break;
      default:
        break;
    }
  }
  return out;
}
