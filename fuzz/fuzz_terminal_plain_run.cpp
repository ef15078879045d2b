// libFuzzer target: the terminal screen's fast road for plain text against libvterm alone. Whatever
// arrives, in whatever blocks, both must leave the same scrollback and screen cell by cell, the same
// cursor, answers and bells. The first three bytes choose the screen's size and the block size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "TerminalScreen.h"

namespace {

struct TSeen {
  QByteArray answers;
  int bells = 0;
};

bool SameScreens(const TTerminalScreen& a, const TTerminalScreen& b) {
  if (a.ScrollbackSize() != b.ScrollbackSize() || a.Dropped() != b.Dropped() ||
      a.CursorRow() != b.CursorRow() || a.CursorColumn() != b.CursorColumn() ||
      a.CursorVisible() != b.CursorVisible() || a.AltScreen() != b.AltScreen()) {
    return false;
  }
  for (std::size_t line = 0; line < b.LineCount(); ++line) {
    const std::vector<TTermCell> x = a.Line(line);
    const std::vector<TTermCell> y = b.Line(line);
    if (x.size() != y.size()) {
      return false;
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!SameCell(x[i], y[i])) {
        return false;
      }
    }
  }
  return true;
}

// Inputs that break libvterm 0.1 itself on either road: its parser writes past its array of 16
// arguments. (A REP it would loop on is dropped by the screen, so REP is fuzzed too.) Sequences are found
// as libvterm's parser finds them.
bool BreaksLibvterm(const QByteArray& bytes) {
  enum { Normal, Esc, Csi, String, EscInString } state = Normal;
  int separators = 0;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c == 0x18 || c == 0x1a) {
      state = Normal;
      continue;
    }
    if (c == 0x1b) {
      state = state == String ? EscInString : Esc;
      continue;
    }
    if (c < 0x20 && !(c == 0x07 && state == String)) {
      continue;  // C0 controls act inside sequences
    }
    switch (state) {
      case EscInString:
        if (c == '\\') {
          state = Normal;
          break;
        }
        state = Esc;
        [[fallthrough]];
      case Esc:
        if (c == '[') {
          state = Csi;
          separators = 0;
        } else if (c == 'P' || c == ']') {
          state = String;
        } else if (c >= 0x30 && c < 0x7f) {
          state = Normal;
        }
        break;
      case Csi:
        if (c == ';' || c == ':') {
          if (++separators >= 15) {
            return true;
          }
        } else if (c >= 0x40 && c <= 0x7e) {
          state = Normal;
        } else if (c >= 0x80) {
          state = Normal;
        }
        break;
      case String:
        if (c == 0x07) {
          state = Normal;
        }
        break;
      case Normal:
        break;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  const int rows = 2 + data[0] % 7;
  const int columns = 8 + data[1] % 25;
  const qsizetype block = 1 + data[2] % 97;
  // Whole characters, as the view hands the screen received text.
  const QByteArray input =
      QString::fromUtf8(reinterpret_cast<const char*>(data) + 3, static_cast<qsizetype>(size - 3)).toUtf8();
  if (BreaksLibvterm(input)) {
    return 0;
  }
  TTerminalScreen fast;
  TTerminalScreen plain;
  plain.SetFastPath(false);
  TSeen fastSeen;
  TSeen plainSeen;
  QObject::connect(&fast, &TTerminalScreen::Answer,
                   [&](const QByteArray& bytes) { fastSeen.answers += bytes; });
  QObject::connect(&plain, &TTerminalScreen::Answer,
                   [&](const QByteArray& bytes) { plainSeen.answers += bytes; });
  QObject::connect(&fast, &TTerminalScreen::Bell, [&] { ++fastSeen.bells; });
  QObject::connect(&plain, &TTerminalScreen::Bell, [&] { ++plainSeen.bells; });
  fast.Resize(rows, columns);
  plain.Resize(rows, columns);
  for (qsizetype at = 0; at < input.size();) {
    qsizetype end = std::min(input.size(), at + block);
    while (end < input.size() && (static_cast<unsigned char>(input[end]) & 0xc0) == 0x80) {
      ++end;
    }
    fast.FeedUtf8(QByteArrayView(input).sliced(at, end - at));
    plain.FeedUtf8(QByteArrayView(input).sliced(at, end - at));
    at = end;
  }
  if (!SameScreens(fast, plain) || fastSeen.answers != plainSeen.answers ||
      fastSeen.bells != plainSeen.bells) {
    std::fprintf(stderr, "the fast road differs from libvterm at %dx%d in blocks of %lld\n", rows, columns,
                 static_cast<long long>(block));
    std::abort();
  }
  return 0;
}
