#pragma once
// Where libvterm's reading of the received bytes stands, for the screen's plain-text fast path: whether
// its parser is between sequences, and the settings that decide where plain text lands that libvterm
// cannot be asked about (the character set in use, insert and new-line mode, tab stops). It follows
// libvterm 0.1.4's parser byte for byte (parser.c) and the state's handling of the few sequences that
// change those settings (state.c); whatever it cannot follow (an argument too large for libvterm's long)
// turns the fast path off for good.

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <vector>

class TGlyphWidths;

class TVtStream {
 public:
  // libvterm's widths of characters, for what REP would repeat.
  void SetWidths(TGlyphWidths* widths) { widths_ = widths; }
  // Bytes as libvterm is fed them, in order, one call a write. Afterwards Hangs() lists the offsets in
  // them of the final bytes of REP sequences that libvterm 0.1.4 would loop on for ever.
  void Advance(QByteArrayView bytes);
  const std::vector<qsizetype>& Hangs() const { return hangs_; }
  // The offsets of the bytes that carry a sequence's arguments after its 16th, which libvterm 0.1.4 would
  // write past its array: they must be left out (the sequence acts on its first 16, as xterm ignores what
  // is past its own limit).
  const std::vector<qsizetype>& Excess() const { return excess_; }

  // The parser is in its ground state: the next byte starts text, a control or a new sequence.
  bool Ground() const { return state_ == State::Normal && !lost_; }
  // Printable ASCII stands for itself (the character set in use is UTF-8 or US ASCII, no single shift
  // pending), and neither insert mode nor new-line mode is on.
  bool PlainText() const;
  // The tab stops are libvterm's default, every eighth column.
  bool DefaultTabs() const { return defaultTabs_; }
  // The fast path may never be used again.
  bool Lost() const { return lost_; }

 private:
  enum class State : std::uint8_t { Normal, Csi, CsiArgs, CsiIntermed, Esc, String, EscInString };
  // libvterm's limits (vterm_internal.h).
  static constexpr int kArgsMax = 16;
  static constexpr int kIntermedMax = 16;
  static constexpr int kLeaderMax = 16;
  static constexpr long kArgMissing = (1L << 31) - 1;

  void Text(QByteArrayView bytes, qsizetype& at);
  void Control(unsigned char control);
  void Escape(unsigned char final);
  void Csi(unsigned char final);
  void Reset();

  State state_ = State::Normal;
  int leaderLength_ = 0;
  char leader_ = 0;
  int intermedLength_ = 0;
  char intermed_ = 0;
  int argCount_ = 0;
  long firstArg_ = kArgMissing;
  // Per character set G0..G3: maps ASCII to itself.
  std::array<bool, 4> plainSet_ = {true, true, true, true};
  int shiftedSet_ = 0;  // the one in GL
  bool singleShift_ = false;
  bool insert_ = false;
  bool newline_ = false;
  bool defaultTabs_ = true;
  bool lost_ = false;

  // REP repeats the last character libvterm printed (state.c, combine_chars and combine_width) and loops
  // for ever when that has no width (nothing printed yet, a combining mark on its own, a C1 character).
  // Whether a combining mark that starts one of libvterm's text callbacks joins the character before
  // depends on the cursor, which is not followed here: such a mark counts as having no width, so a REP
  // after it is dropped even where libvterm would have repeated the joined character.
  TGlyphWidths* widths_ = nullptr;
  bool repeatable_ = false;
  std::vector<qsizetype> hangs_;
  bool dropping_ = false;  // past the 16th argument of the sequence being read
  std::vector<qsizetype> excess_;
};
