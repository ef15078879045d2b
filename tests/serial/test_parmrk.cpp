// Bytes read with PARMRK turned back into line data; NUL bytes dropped when asked.
#include <gtest/gtest.h>

#include <QByteArray>

#include "CommFixture.h"
#include "posix/ParmrkDecoder.h"

namespace {

// Decodes marked input for the table tests and compares it with the expected line data, then sends
// real data through a pseudo-terminal. Decode feeds the input in two pieces that share one state,
// as two reads would, so a mark cut in the middle has to be completed from the second piece. The
// output buffer is as large as the input, which relies on decoding never making data longer.
QByteArray Decode(const QByteArray& in, const TParmrkOptions& options, qsizetype split = 0) {
  TParmrkState state;
  QByteArray out(in.size(), '\0');
  std::size_t n = 0;
  qsizetype at = 0;
  for (qsizetype piece : {split, in.size() - split}) {
    n += DecodeParmrk(state, options, in.constData() + at, static_cast<std::size_t>(piece), out.data() + n);
    at += piece;
  }
  out.truncate(static_cast<qsizetype>(n));
  return out;
}

// Takes the size explicitly because the test data contains NUL bytes, at which a conversion from a
// plain literal would stop.
QByteArray B(const char* bytes, std::size_t size) {
  return QByteArray(bytes, static_cast<qsizetype>(size));
}

struct TDecodeCase {
  const char* name;
  QByteArray in;
  TParmrkOptions options;
  QByteArray out;
};

const TParmrkOptions Marked{true, false, 0, false};
const TParmrkOptions Replacing{true, true, '?', false};
const TParmrkOptions DropNul{true, false, 0, true};
const TParmrkOptions Plain{false, false, 0, false};

class Parmrk : public testing::TestWithParam<TDecodeCase> {};

TEST_P(Parmrk, DecodesWhereverTheReadsSplit) {
  const TDecodeCase& c = GetParam();
  // Includes 0 and the full size, where one piece is empty; "abc" is decoded four times, split at
  // 0, 1, 2 and 3.
  for (qsizetype split = 0; split <= c.in.size(); ++split) {
    EXPECT_EQ(Decode(c.in, c.options, split), c.out) << "split at " << split;
  }
}

// In "a\377\0xb" the octal escape ends before the x, so the bytes are a, FF, 00, x, b. FF 00 marks
// x as bad, giving "axb" when it is kept and "a?b" when it is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, Parmrk,
    testing::Values(TDecodeCase{"plainData", "abc", Marked, "abc"},
                    TDecodeCase{"doubledFF", B("a\377\377b", 4), Marked, B("a\377b", 3)},
                    TDecodeCase{"badByteKept", B("a\377\0xb", 5), Marked, "axb"},
                    TDecodeCase{"badByteReplaced", B("a\377\0xb", 5), Replacing, "a?b"},
                    TDecodeCase{"breakIsABadNul", B("\377\0\0", 3), Marked, B("\0", 1)},
                    TDecodeCase{"breakReplaced", B("\377\0\0", 3), Replacing, "?"},
                    TDecodeCase{"nulDropped", B("\0a\0\377\377\0", 6), DropNul, B("a\377", 2)},
                    TDecodeCase{"badNulDropped", B("\377\0\0z", 4), DropNul, "z"},
                    TDecodeCase{"unmarkedFFKept", B("\377\377", 2), Plain, B("\377\377", 2)},
                    TDecodeCase{"markRestPurged", B("\377a", 2), Marked, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

using ParmrkOnPty = CommFixture;

// A pseudo-terminal marks nothing as bad, but with PARMRK it doubles every 0xFF.
TEST_F(ParmrkOnPty, ReceivedDataComesBackAsSent) {
  comm.SetParityCheck(true);
  comm.SetIgnoreNullChar(true);
  comm.SetReadIntervalTimeout(10);
  comm.OpenPort();
  const QByteArray sent = B("\377a\0\377\377b\0", 7) + Pattern(5000);
  ASSERT_TRUE(pty.Write(sent));
  QByteArray expected = sent;
  // NUL bytes are dropped on receipt, including those in the pattern, so waiting for the size of
  // what was sent could never succeed.
  expected.replace(QByteArray(1, '\0'), QByteArray());
  ASSERT_TRUE(Receive(expected.size()));
  EXPECT_TRUE(received == expected);
}

}  // namespace
