/*
 * Encodes and decodes Telnet bytes and keeps track of which options each side has on. Outgoing
 * data and COM-PORT-OPTION values pass through AppendData, which doubles 0xFF so that it cannot be
 * read as the start of a command. Incoming bytes pass through TDecoder, which separates data from
 * events; TTelnetOptions::Take then turns a negotiation event into a reply and a state change.
 * None of it does input or output: results are appended to the caller's strings and vectors.
 */
#include "Telnet.h"

#include <cstring>

namespace telnet {

void AppendData(std::string& out, const char* bytes, std::size_t size) {
  const char* end = bytes + size;
  while (bytes < end) {
    const auto* iac =
        static_cast<const char*>(std::memchr(bytes, Iac, static_cast<std::size_t>(end - bytes)));
    // The run copied includes the 0xFF itself, and the push_back below adds its twin: 41 FF 42
    // becomes 41 FF FF 42.
    const char* stop = iac ? iac + 1 : end;
    out.append(bytes, stop);
    if (iac) {
      out.push_back(static_cast<char>(Iac));
    }
    bytes = stop;
  }
}

std::size_t DataThatFits(const char* bytes, std::size_t size, std::size_t room) {
  std::size_t taken = 0;
  while (taken < size) {
    // With bytes 41 FF 42 and room 2, the first takes one and leaves 1; the 0xFF needs two, so the
    // result is 1.
    const std::size_t need = static_cast<std::uint8_t>(bytes[taken]) == Iac ? 2 : 1;
    if (need > room) {
      break;
    }
    room -= need;
    ++taken;
  }
  return taken;
}

std::string Negotiation(std::uint8_t verb, std::uint8_t option) {
  return {static_cast<char>(Iac), static_cast<char>(verb), static_cast<char>(option)};
}

std::string ComPortCommand(std::uint8_t command, const std::string& value) {
  std::string out{static_cast<char>(Iac), static_cast<char>(Sb), static_cast<char>(OptComPort),
                  static_cast<char>(command)};
  // Just the value is doubled; the closing IAC SE must stay single or the receiver would take it
  // for payload.
  AppendData(out, value.data(), value.size());
  out.push_back(static_cast<char>(Iac));
  out.push_back(static_cast<char>(Se));
  return out;
}

std::string ComPortCommand(std::uint8_t command, std::uint8_t value) {
  return ComPortCommand(command, std::string(1, static_cast<char>(value)));
}

std::string ComPortBaudRate(std::uint32_t baud) {
  // 115200 is 0x0001C200 and goes out as 00 01 C2 00.
  const std::string value{static_cast<char>(baud >> 24), static_cast<char>(baud >> 16),
                          static_cast<char>(baud >> 8), static_cast<char>(baud)};
  return ComPortCommand(cpo::SetBaudRate, value);
}

// The state lives in members, so a sequence may stop at any byte and resume in the next call. Each
// input byte yields at most one data byte, so n never overtakes i and decoding in place does not
// overwrite unread input.
std::size_t TDecoder::Decode(const char* in, std::size_t size, char* out, std::vector<TTelnetEvent>& events) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<std::uint8_t>(in[i]);
    switch (state_) {
      case TState::Data:
        if (c == Iac) {
          state_ = TState::Iac;
        } else {
          out[n++] = static_cast<char>(c);
        }
        break;
      case TState::Iac:
        if (c == Iac) {
          out[n++] = static_cast<char>(c);
          state_ = TState::Data;
        } else if (c >= Will) {
          verb_ = c;
          state_ = TState::Option;
        } else if (c == Sb) {
          sub_ = {TTelnetEvent::TKind::Subnegotiation, Sb, 0, {}};
          subOption_ = false;
          state_ = TState::Sub;
        } else {
          // NOP, GA, AYT, a stray SE and the like.
          events.push_back({TTelnetEvent::TKind::Command, c, 0, {}});
          state_ = TState::Data;
        }
        break;
      case TState::Option:
        events.push_back({TTelnetEvent::TKind::Negotiation, verb_, c, {}});
        state_ = TState::Data;
        break;
      case TState::Sub:
        if (c == Iac) {
          state_ = TState::SubIac;
        } else if (!subOption_) {
          sub_.Option = c;
          subOption_ = true;
        } else if (sub_.Payload.size() < MaxPayload) {
          sub_.Payload.push_back(static_cast<char>(c));
        }
        break;
      case TState::SubIac:
        if (c == Iac) {
          // A doubled 0xFF inside the subnegotiation is one byte of it.
          if (!subOption_) {
            sub_.Option = c;
            subOption_ = true;
          } else if (sub_.Payload.size() < MaxPayload) {
            sub_.Payload.push_back(static_cast<char>(c));
          }
          state_ = TState::Sub;
        } else if (c == Se) {
          // IAC SB IAC SE carries no option byte and gives no event.
          if (subOption_) {
            events.push_back(std::move(sub_));
          }
          sub_ = {};
          state_ = TState::Data;
        } else {
          // Any other command ends the subnegotiation unfinished (RFC 855 leaves it to the receiver); the
          // command itself is taken as it would be in data.
          sub_ = {};
          state_ = TState::Iac;
          // Steps back so the same byte is handled again in state Iac: in IAC SB 44 IAC WILL 0 the
          // WILL starts a negotiation. At index 0 the unsigned wrap is undone by the loop's ++i.
          --i;
        }
        break;
    }
  }
  return n;
}

TTelnetOptions::TTelnetOptions(std::initializer_list<std::uint8_t> offer,
                               std::initializer_list<std::uint8_t> accept) {
  for (const std::uint8_t option : offer) {
    offer_.set(option);
  }
  for (const std::uint8_t option : accept) {
    accept_.set(option);
  }
}

void TTelnetOptions::Ask(std::uint8_t verb, std::uint8_t option, std::string& out) {
  out += Negotiation(verb, option);
  (verb == Will ? askedWill_ : askedDo_).set(option);
}

// DO and DONT concern this side's options, WILL and WONT the far side's, in mirrored branches.
// After Ask(Will, 0), a DO 0 sets us_ and returns UsOn without a reply, as the WILL has already
// gone out; a second DO 0 changes nothing and returns None.
TTelnetOptions::TChange TTelnetOptions::Take(std::uint8_t verb, std::uint8_t option, std::string& reply) {
  switch (verb) {
    case Do:
      if (!offer_[option]) {
        reply += Negotiation(Wont, option);
      } else if (!us_[option]) {
        us_.set(option);
        // The asked flag has to be read before it is reset below, since it tells an answer from a
        // fresh request.
        if (!askedWill_[option]) {
          reply += Negotiation(Will, option);
        }
        askedWill_.reset(option);
        return TChange::UsOn;
      }
      break;
    case Dont:
      // A DONT that refuses our own WILL finds the option off, so it clears the request and sends
      // nothing; one that ends an active option is confirmed with WONT.
      if (us_[option] || askedWill_[option]) {
        if (us_[option]) {
          reply += Negotiation(Wont, option);
        }
        us_.reset(option);
        askedWill_.reset(option);
        return TChange::UsOff;
      }
      break;
    case Will:
      // A refusal stores nothing, so a repeated WILL for such an option is refused again.
      if (!accept_[option]) {
        reply += Negotiation(Dont, option);
      } else if (!him_[option]) {
        him_.set(option);
        if (!askedDo_[option]) {
          reply += Negotiation(Do, option);
        }
        askedDo_.reset(option);
        return TChange::HimOn;
      }
      break;
    case Wont:
      if (him_[option] || askedDo_[option]) {
        if (him_[option]) {
          reply += Negotiation(Dont, option);
        }
        him_.reset(option);
        askedDo_.reset(option);
        return TChange::HimOff;
      }
      break;
    default:
      break;
  }
  return TChange::None;
}

}  // namespace telnet
