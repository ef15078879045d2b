#include "TerminalStream.h"

#include "TerminalPlainRun.h"

namespace {

bool Intermediate(unsigned char c) {
  return c >= 0x20 && c <= 0x2f;
}

}  // namespace

void TVtStream::Advance(QByteArrayView bytes) {
  hangs_.clear();
  excess_.clear();
  for (qsizetype at = 0; at < bytes.size(); ++at) {
    auto c = static_cast<unsigned char>(bytes[at]);
    // The order of these tests is the parser's own.
    if (c == 0x00 || c == 0x7f) {
      continue;
    }
    if (c == 0x18 || c == 0x1a) {  // CAN, SUB
      state_ = State::Normal;
      continue;
    }
    if (c == 0x1b) {
      intermedLength_ = 0;
      state_ = state_ == State::String ? State::EscInString : State::Esc;
      continue;
    }
    if (!(c == 0x07 && state_ == State::String) && c < 0x20) {
      Control(c);  // C0 controls act inside sequences and strings too
      continue;
    }
    switch (state_) {
      case State::EscInString:
        if (c == 0x5c) {  // ST
          state_ = State::Normal;
          break;
        }
        state_ = State::Esc;
        [[fallthrough]];
      case State::Esc:
        if (c == 0x50 || c == 0x5d) {  // DCS, OSC
          state_ = State::String;
        } else if (c == 0x5b) {
          leaderLength_ = 0;
          state_ = State::Csi;
        } else if (Intermediate(c)) {
          if (intermedLength_ < kIntermedMax - 1) {
            if (intermedLength_ == 0) {
              intermed_ = static_cast<char>(c);
            }
            ++intermedLength_;
          }
        } else if (intermedLength_ == 0 && c >= 0x40 && c < 0x60) {
          Control(static_cast<unsigned char>(c + 0x40));
          state_ = State::Normal;
        } else if (c >= 0x30 && c < 0x7f) {
          Escape(c);
          state_ = State::Normal;
        }
        break;
      case State::Csi:
        if (c >= 0x3c && c <= 0x3f) {
          if (leaderLength_ < kLeaderMax - 1) {
            if (leaderLength_ == 0) {
              leader_ = static_cast<char>(c);
            }
            ++leaderLength_;
          }
          break;
        }
        argCount_ = 0;
        firstArg_ = kArgMissing;
        dropping_ = false;
        state_ = State::CsiArgs;
        [[fallthrough]];
      case State::CsiArgs:
        if (c >= '0' && c <= '9') {
          if (dropping_) {
            excess_.push_back(at);
            break;
          }
          if (argCount_ == 0 && !lost_) {
            firstArg_ = (firstArg_ == kArgMissing ? 0 : firstArg_) * 10 + (c - '0');
            if (firstArg_ > 1'000'000'000'000L) {
              lost_ = true;  // libvterm's long would overflow soon after; no use following it further
            }
          }
          break;
        }
        if (c == ':' || c == ';') {
          // libvterm 0.1 does not check the index against its array of 16 and writes past it: the
          // arguments after the 16th never reach it.
          if (argCount_ == kArgsMax - 1) {
            dropping_ = true;
            excess_.push_back(at);
          } else {
            ++argCount_;
          }
          break;
        }
        intermedLength_ = 0;
        state_ = State::CsiIntermed;
        [[fallthrough]];
      case State::CsiIntermed:
        if (Intermediate(c)) {
          if (intermedLength_ < kIntermedMax - 1) {
            if (intermedLength_ == 0) {
              intermed_ = static_cast<char>(c);
            }
            ++intermedLength_;
          }
          break;
        }
        if (c >= 0x40 && c <= 0x7e) {
          if (c == 'b' && leaderLength_ == 0 && intermedLength_ == 0 && !repeatable_) {
            hangs_.push_back(at);
          }
          Csi(c);
        }
        state_ = State::Normal;
        break;
      case State::String:
        if (c == 0x07) {
          state_ = State::Normal;
        }
        break;
      case State::Normal:
        Text(bytes, at);
        break;
    }
  }
}

// Text (libvterm is in UTF-8 mode, so bytes from 0x80 are text too), as far as one of libvterm's text
// callbacks reads it: ASCII while it starts with ASCII, else UTF-8 up to a C0 control or DEL. A single
// shift lasts one character; dropping it at the next ASCII one errs on the side of the fast path staying
// off.
void TVtStream::Text(QByteArrayView bytes, qsizetype& at) {
  const bool utf8 = static_cast<unsigned char>(bytes[at]) >= 0x80;
  for (bool first = true; at < bytes.size(); ++at, first = false) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c < 0x20 || c == 0x7f || (!utf8 && c >= 0x80)) {
      break;
    }
    if (c < 0x7f) {
      singleShift_ = false;
      repeatable_ = true;
      continue;
    }
    // Whole characters arrive; a stray byte is read as U+FFFD.
    char32_t ch = 0xfffd;
    int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
    if (more > 0) {
      ch = c & (0x3f >> more);
      for (; more > 0 && at + 1 < bytes.size() && (static_cast<unsigned char>(bytes[at + 1]) & 0xc0) == 0x80;
           --more) {
        ch = (ch << 6) | (static_cast<unsigned char>(bytes[++at]) & 0x3f);
      }
    }
    const int width = widths_ != nullptr ? widths_->Of(ch) : 1;
    if (width > 0) {
      repeatable_ = true;
    } else if (first || ch < 0xa0) {
      repeatable_ = false;  // a C1 character, or a combining mark that may stand on its own
    }
    // Otherwise a combining mark joins the character before it.
  }
  --at;  // the caller's loop steps past the last byte taken
}

bool TVtStream::PlainText() const {
  return plainSet_[static_cast<std::size_t>(shiftedSet_)] && !singleShift_ && !insert_ && !newline_;
}

void TVtStream::Control(unsigned char control) {
  switch (control) {
    case 0x0e:  // LS1
      shiftedSet_ = 1;
      break;
    case 0x0f:  // LS0
      shiftedSet_ = 0;
      break;
    case 0x88:  // HTS
      defaultTabs_ = false;
      break;
    case 0x8e:  // SS2
    case 0x8f:  // SS3
      singleShift_ = true;
      break;
    default:
      break;
  }
}

void TVtStream::Escape(unsigned char final) {
  const char first = intermedLength_ > 0 ? intermed_ : static_cast<char>(final);
  const int length = intermedLength_ + 1;
  switch (first) {
    case '(':
    case ')':
    case '*':
    case '+':
      // libvterm knows '0' (line drawing), 'A' (UK) and 'B' (US ASCII); other designations change nothing.
      if (length == 2) {
        const auto set = static_cast<std::size_t>(first - '(');
        if (final == '0' || final == 'A') {
          plainSet_[set] = false;
        } else if (final == 'B') {
          plainSet_[set] = true;
        }
      }
      break;
    case 'c':  // RIS
      Reset();
      break;
    case 'n':  // LS2
      shiftedSet_ = 2;
      break;
    case 'o':  // LS3
      shiftedSet_ = 3;
      break;
    default:
      break;
  }
}

void TVtStream::Csi(unsigned char final) {
  if (leaderLength_ > 0 || intermedLength_ > 0) {
    return;
  }
  switch (final) {
    case 'h':  // SM, first argument only
    case 'l':  // RM
      if (firstArg_ == 4) {
        insert_ = final == 'h';
      } else if (firstArg_ == 20) {
        newline_ = final == 'h';
      }
      break;
    case 'g':  // TBC
      defaultTabs_ = false;
      break;
    default:
      break;
  }
}

void TVtStream::Reset() {
  plainSet_ = {true, true, true, true};
  shiftedSet_ = 0;
  singleShift_ = false;
  insert_ = false;
  newline_ = false;
  defaultTabs_ = true;
}
