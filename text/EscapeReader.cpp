/*
 * Turns received terminal text into the text to show and the style runs over it. Read feeds the
 * UTF-16 units through a state machine whose state, gathered parameters and current style last
 * between calls, so pieces must come in order and a sequence may be split across them. Ground text
 * goes to Emit, while a finished CSI goes to EndCsi, which lets only SGR change the style; other
 * sequences are swallowed. RunsWithin cuts the runs of a longer text down to one part of it, and
 * XtermRgb gives the colour of a palette index.
 */
#include "EscapeReader.h"

#include <algorithm>
#include <array>

namespace {

constexpr char16_t kBackspace = 0x08;
constexpr char16_t kEscape = 0x1B;
constexpr char16_t kBell = 0x07;
constexpr char16_t kCancel = 0x18;
constexpr char16_t kSubstitute = 0x1A;
constexpr char16_t kDelete = 0x7F;

bool IsBreak(char16_t c) {
  return c == u'\r' || c == u'\n';
}

bool IsControl(char16_t c) {
  return c < 0x20;
}

// The parameters of one SGR, split at ';' into groups and at ':' into parts; an empty part is -1.
struct TSgrGroups {
  // The longest form read here, 38:2:<colour space>:r:g:b, has six parts. Parts after the eighth
  // are dropped.
  static constexpr int kMaxParts = 8;
  struct TGroup {
    std::array<int, kMaxParts> parts{};
    int count = 0;
  };
  std::vector<TGroup> groups;
};

// "1;38:5:208" gives the groups {1} and {38, 5, 208}. An empty string still gives one group with
// the part -1, which ApplySgrParameters takes as 0.
TSgrGroups SplitSgr(QStringView parameters) {
  TSgrGroups out;
  out.groups.emplace_back();
  int value = -1;
  const auto close = [&] {
    TSgrGroups::TGroup& group = out.groups.back();
    if (group.count < TSgrGroups::kMaxParts) {
      group.parts[static_cast<std::size_t>(group.count++)] = value;
    }
    value = -1;
  };
  for (const QChar ch : parameters) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') {
      // The cap keeps a long row of digits from overflowing the int, and 65535 is still out of
      // range for every use.
      value = std::min((value < 0 ? 0 : value) * 10 + (c - u'0'), 65535);
    } else if (c == u':') {
      close();
    } else if (c == u';') {
      close();
      out.groups.emplace_back();
    }
  }
  close();
  return out;
}

// Returns -1 both for a part left empty and for one that is not there, so callers need no check of
// the count.
int Part(const TSgrGroups::TGroup& group, int i) {
  return i < group.count ? group.parts[static_cast<std::size_t>(i)] : -1;
}

bool InByte(int v) {
  return v >= 0 && v <= 255;
}

// 38 and 48: the colour that follows, in the colon form (one group) or the semicolon form (the groups
// after it, which it then consumes). Returns false when the colour is incomplete or out of range.
bool ExtendedColour(const std::vector<TSgrGroups::TGroup>& groups, std::size_t& i, TTermColour& colour) {
  const TSgrGroups::TGroup& group = groups[i];
  // In the colon form the whole colour lies in this group, so i stays where it is.
  if (group.count > 1) {
    const int kind = Part(group, 1);
    if (kind == 5 && InByte(Part(group, 2))) {
      colour = TTermColour::Indexed(Part(group, 2));
      return true;
    }
    if (kind == 2) {
      // 38:2:<colour space>:r:g:b, and the common 38:2:r:g:b without the colour space.
      const int first = group.count >= 6 ? 3 : 2;
      // "38:2::10:20:30" has six parts, so red is part 3; "38:2:10:20:30" has five, so red is part
      // 2.
      const int r = Part(group, first), g = Part(group, first + 1), b = Part(group, first + 2);
      if (InByte(r) && InByte(g) && InByte(b)) {
        colour = TTermColour::Rgb(r, g, b);
        return true;
      }
    }
    return false;
  }
  const auto at = [&](std::size_t k) { return k < groups.size() ? Part(groups[k], 0) : -1; };
  const int kind = at(i + 1);
  if (kind == 5) {
    const int index = at(i + 2);
    // The index is consumed even when it is bad, or it would be read as a style of its own: in
    // "38;5;300;1" the 300 is skipped and the 1 still means bold. Stopping at the last group lets
    // the caller's ++i end its loop.
    i = std::min(i + 2, groups.size() - 1);
    if (InByte(index)) {
      colour = TTermColour::Indexed(index);
      return true;
    }
    return false;
  }
  if (kind == 2) {
    const int r = at(i + 2), g = at(i + 3), b = at(i + 4);
    i = std::min(i + 4, groups.size() - 1);
    if (InByte(r) && InByte(g) && InByte(b)) {
      colour = TTermColour::Rgb(r, g, b);
      return true;
    }
    return false;
  }
  i = std::min(i + 1, groups.size() - 1);
  return false;
}

}  // namespace

std::uint32_t XtermRgb(int index) {
  static constexpr std::array<std::uint32_t, 16> kNamed = {
      0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
      0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  index = std::clamp(index, 0, 255);
  if (index < 16) {
    return kNamed[static_cast<std::size_t>(index)];
  }
  if (index < 232) {
    // The 6x6x6 colour cube, with red as the highest digit. Index 208 is 192 in the cube, which
    // gives the levels 5, 2 and 0, so 255, 135 and 0: 0xFF8700.
    const int cube = index - 16;
    const auto level = [](int v) { return static_cast<std::uint32_t>(v == 0 ? 0 : 55 + v * 40); };
    return level(cube / 36) << 16 | level(cube / 6 % 6) << 8 | level(cube % 6);
  }
  // 24 greys from 8 at index 232 to 238 at index 255.
  const auto grey = static_cast<std::uint32_t>(8 + (index - 232) * 10);
  return grey << 16 | grey << 8 | grey;
}

// The groups apply from left to right, so "0;1" clears the style and then sets bold. Unknown
// numbers change nothing.
void ApplySgrParameters(QStringView parameters, TTextStyle& style) {
  const TSgrGroups split = SplitSgr(parameters);
  const std::vector<TSgrGroups::TGroup>& groups = split.groups;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // An empty parameter counts as 0, so ESC [ m resets the style.
    const int p = std::max(Part(groups[i], 0), 0);
    if (p == 0) {
      style = TTextStyle{};
    } else if (p == 1) {
      style.flags |= TTextStyle::Bold;
    } else if (p == 4) {
      // 4:0 is "no underline"; 4:1 to 4:5 are kinds of underline, all drawn as one.
      if (Part(groups[i], 1) == 0) {
        style.flags &= ~TTextStyle::Underline;
      } else {
        // A plain 4 has no second part, which reads as -1, and so ends here too.
        style.flags |= TTextStyle::Underline;
      }
    } else if (p == 7) {
      style.flags |= TTextStyle::Inverse;
    } else if (p == 21 || p == 22) {
      style.flags &= ~TTextStyle::Bold;
    } else if (p == 24) {
      style.flags &= ~TTextStyle::Underline;
    } else if (p == 27) {
      style.flags &= ~TTextStyle::Inverse;
    } else if (p >= 30 && p <= 37) {
      style.foreground = TTermColour::Indexed(p - 30);
    } else if (p >= 40 && p <= 47) {
      style.background = TTermColour::Indexed(p - 40);
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the eight normal ones: 90 becomes index 8.
      style.foreground = TTermColour::Indexed(p - 90 + 8);
    } else if (p >= 100 && p <= 107) {
      style.background = TTermColour::Indexed(p - 100 + 8);
    } else if (p == 39) {
      style.foreground = {};
    } else if (p == 49) {
      style.background = {};
    } else if (p == 38 || p == 48) {
      // Read into a local first, so an incomplete colour leaves the style as it was.
      // ExtendedColour moves i past the groups it used.
      TTermColour colour;
      if (ExtendedColour(groups, i, colour)) {
        (p == 38 ? style.foreground : style.background) = colour;
      }
    }
  }
}

void TEscapeReader::Reset() {
  state_ = TState::Ground;
  style_ = TTextStyle{};
  csi_.clear();
  length_ = 0;
}

// Adds a run only where the style changes. Text before the first run is plain, so a piece without
// any style has no runs.
void TEscapeReader::Emit(char16_t unit, TShownText& out) const {
  const TTextStyle current = out.runs.empty() ? TTextStyle{} : out.runs.back().style;
  if (current != style_) {
    const auto at = static_cast<std::uint32_t>(out.text.size());
    // Two runs must not start at the same unit; the newer style replaces the older.
    if (!out.runs.empty() && out.runs.back().from == at) {
      out.runs.back().style = style_;
    } else {
      out.runs.push_back({at, style_});
    }
  }
  out.text += QChar(unit);
}

void TEscapeReader::Backspace(TShownText& out) const {
  out.changed = true;
  QString& text = out.text;
  if (text.isEmpty()) {
    // The character to take back belongs to an earlier piece, so the backspace is only counted for
    // the caller.
    ++out.backspacesLeft;
    return;
  }
  // Within the line only: a backspace after a line break has nothing to take back.
  if (IsBreak(text.back().unicode())) {
    return;
  }
  qsizetype size = text.size() - 1;
  // A surrogate pair is one character to the user, and removing half of it would leave invalid
  // text.
  if (size > 0 && text[size].isLowSurrogate() && text[size - 1].isHighSurrogate()) {
    --size;
  }
  text.truncate(size);
  // Runs that begin at or after the new end have lost all their text. If their style still
  // applies, the next Emit adds it again.
  while (!out.runs.empty() && out.runs.back().from >= static_cast<std::uint32_t>(size)) {
    out.runs.pop_back();
  }
}

// Any final byte ends the sequence. Only m has an effect, so cursor moves and the like vanish from
// the text.
void TEscapeReader::EndCsi(char16_t final) {
  // SGR only when no private marker (<=>?) starts it and no intermediate byte comes before the final.
  if (final == u'm' && length_ <= kMaxCsi && std::none_of(csi_.cbegin(), csi_.cend(), [](QChar c) {
        return c.unicode() < 0x30 || (c.unicode() >= u'<' && c.unicode() <= u'?');
      })) {
    ApplySgr();
  }
  csi_.clear();
  length_ = 0;
  state_ = TState::Ground;
}

void TEscapeReader::ApplySgr() {
  ApplySgrParameters(csi_, style_);
}

TShownText TEscapeReader::Read(QStringView piece) {
  TShownText out;
  // Most received text holds neither an escape nor a backspace: it is shown as it came.
  if (state_ == TState::Ground &&
      std::none_of(piece.begin(), piece.end(), [](QChar c) { return c == kEscape || c == kBackspace; })) {
    out.text = piece.toString();
    // Runs count from the start of each piece, so a style left by an earlier piece must be stated
    // again at 0.
    if (!style_.Plain() && !piece.isEmpty()) {
      out.runs.push_back({0, style_});
    }
    return out;
  }
  out.changed = true;
  out.text.reserve(piece.size());
  for (qsizetype i = 0; i < piece.size(); ++i) {
    const char16_t c = piece[i].unicode();
    // What every state does alike: ESC starts a sequence (ending any begun), CAN and SUB end one
    // unread, and line breaks always reach the text.
    if (c == kEscape && state_ != TState::String) {
      csi_.clear();
      length_ = 0;
      state_ = TState::Escape;
      continue;
    }
    if ((c == kCancel || c == kSubstitute) && state_ != TState::Ground) {
      csi_.clear();
      length_ = 0;
      state_ = TState::Ground;
      continue;
    }
    switch (state_) {
      case TState::Ground:
        if (c == kBackspace) {
          Backspace(out);
        } else {
          Emit(c, out);
        }
        break;

      case TState::Escape:
        if (c == u'[') {
          state_ = TState::Csi;
        } else if (c == u']' || c == u'P' || c == u'X' || c == u'^' || c == u'_') {
          // These open the strings OSC, DCS, SOS, PM and APC, whose content is never shown.
          state_ = TState::String;
        } else if (c >= 0x20 && c <= 0x2F) {
          // For sequences such as ESC ( B: the bracket leads here and the B ends it.
          state_ = TState::EscapeIntermediate;
        } else if (c >= 0x30 && c <= 0x7E) {
          state_ = TState::Ground;
        } else if (c == kBackspace) {
          Backspace(out);
        } else if (IsControl(c)) {
          Emit(c, out);  // a control inside a sequence acts as it would outside
        } else if (c != kDelete) {
          state_ = TState::Ground;  // not a sequence after all: the character is text
          // Steps back so that the loop reads the same unit again, now as plain text.
          --i;
        }
        break;

      case TState::EscapeIntermediate:
        if (c >= 0x30 && c <= 0x7E) {
          state_ = TState::Ground;
        } else if (c == kBackspace) {
          Backspace(out);
        } else if (IsControl(c)) {
          Emit(c, out);
        } else if (c > kDelete) {
          state_ = TState::Ground;
          --i;
        }
        break;

      case TState::Csi:
        if (c >= 0x40 && c <= 0x7E) {
          EndCsi(c);
        } else if (c >= 0x20 && c <= 0x3F) {
          // The count lasts across pieces, so a sequence that never ends cannot make csi_ grow
          // without limit. What follows the cut is read as text.
          if (++length_ <= kMaxCsi) {
            csi_ += QChar(c);
          } else {
            csi_.clear();
            length_ = 0;
            state_ = TState::Ground;  // no terminal sends such a sequence: drop what was read of it
          }
        } else if (c == kBackspace) {
          Backspace(out);
        } else if (IsControl(c)) {
          Emit(c, out);
        } else if (c > kDelete) {
          csi_.clear();
          length_ = 0;
          state_ = TState::Ground;
          --i;
        }
        break;

      case TState::String:
        if (c == kBell) {
          state_ = TState::Ground;
        } else if (c == kEscape) {
          state_ = TState::StringEscape;
        } else if (IsBreak(c)) {
          // A line break ends a string that was never closed, so a lost terminator cannot hide the
          // lines after it.
          state_ = TState::Ground;
          Emit(c, out);
        } else if (++length_ > kMaxString) {
          length_ = 0;
          state_ = TState::Ground;
          --i;
        }
        break;

      case TState::StringEscape:
        // ESC \ ends the string; any other ESC begins a new sequence.
        state_ = c == u'\\' ? TState::Ground : TState::Escape;
        length_ = 0;
        if (c != u'\\') {
          // After any other character the ESC belongs to a new sequence, so that character is read
          // again in the Escape state: a [ then opens a CSI.
          --i;
        }
        break;
    }
  }
  return out;
}

// Gives the runs of the units from start up to but not including end, counted from start; runs
// must be sorted by from. With red from 2 and plain from 6, the part 4 to 10 gets red at 0 and
// plain at 2.
std::vector<TStyleRun> RunsWithin(const std::vector<TStyleRun>& runs, std::uint32_t start,
                                  std::uint32_t end) {
  std::vector<TStyleRun> own;
  auto next = std::upper_bound(runs.begin(), runs.end(), start,
                               [](std::uint32_t unit, const TStyleRun& run) { return unit < run.from; });
  // The run before next is the one in force at start, including one that begins exactly there.
  if (next != runs.begin() && !std::prev(next)->style.Plain()) {
    own.push_back({0, std::prev(next)->style});
  }
  for (; next != runs.end() && next->from < end; ++next) {
    // A leading plain run says nothing, as text is plain until the first run. After a styled run
    // it is needed to end that style.
    if (!own.empty() || !next->style.Plain()) {
      own.push_back({next->from - start, next->style});
    }
  }
  return own;
}
