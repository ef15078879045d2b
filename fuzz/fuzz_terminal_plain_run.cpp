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
