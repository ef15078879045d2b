// The plot's line parser and line joiner: which numbers a received line gives, under which names.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>
#include <vector>

#include "LineJoiner.h"
#include "PlotLine.h"

// Runs tables of text through PlotNumber and ParsePlotLine and compares whole results, so names
// and order count as well as values. Blocks for TLineJoiner go through Join, which collects what
// the callback hands out; a joiner keeps its state between calls, so two Join calls on one joiner
// continue one stream. PrintTo makes failures readable as name=value, and stands outside the
// anonymous namespace so that GoogleTest finds it by argument-dependent lookup.
void PrintTo(const TPlotValue& value, std::ostream* out) {
  *out << value.name.toStdString() << '=' << value.value;
}

namespace {

TEST(PlotNumber, Formats) {
  struct TCase {
    const char* text;
    // Empty means the text is no number, which keeps a rejected text apart from a real 0.
    std::optional<double> number;
  };
  // Letters or "%" right after the number are dropped, so "1e", lacking exponent digits, gives 1.
  // A tail such as ".3", ":30" or "-3" rejects the whole text, and an overflow like "1e999" gives
  // nothing rather than infinity.
  const TCase cases[] = {
      {"0", 0},       {"42", 42},         {"-7", -7},    {"+3", 3},         {"23.5", 23.5},  {"-0.25", -0.25},
      {".5", 0.5},    {"5.", 5},          {"1e3", 1000}, {"1.5E-2", 0.015}, {"-2e+2", -200}, {"23.5C", 23.5},
      {"41%", 41},    {"12mV", 12},       {"1e", 1},     {"", {}},          {"-", {}},       {"+", {}},
      {".", {}},      {"abc", {}},        {"--5", {}},   {"1.2.3", {}},     {"12:30", {}},   {"5-3", {}},
      {"0x1F", {}},   {"2026-12-15", {}}, {"1,5", {}},   {"inf", {}},       {"nan", {}},     {"1e999", {}},
      {"-1e999", {}}, {"１２", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(PlotNumber(QString::fromUtf8(c.text)), c.number) << c.text;
  }
}

TEST(PlotLine, ValuesAndNames) {
  using V = std::vector<TPlotValue>;
  const auto col = [](int n, double v) { return TPlotValue{PlotColumnName(n), v}; };
  struct TCase {
    const char* line;
    V values;
  };
  // One pair turns columns off for the line: "ADC: 100, 200" loses its 200. Columns count fields,
  // not numbers, so "ADC 100 200" starts at column 2 and "1,,3" skips column 2, while a run of
  // spaces separates only once.
  const TCase cases[] = {
      // Pairs, by key.
      {"t=23.5 h=41", {{"t", 23.5}, {"h", 41}}},
      {"t:23.5,h:41", {{"t", 23.5}, {"h", 41}}},
      {"temp: -1.5e1; hum = 40%", {{"temp", -15}, {"hum", 40}}},
      {"I (123) sensor: t=20 adc=100 status OK", {{"t", 20}, {"adc", 100}}},
      {"10:51:02.123 t=5", {{"t", 5}}},
      {"温度=23.5 湿度=41", {{"温度", 23.5}, {"湿度", 41}}},
      {"x=1\ty=2", {{"x", 1}, {"y", 2}}},
      {"a=1 a=2", {{"a", 1}, {"a", 2}}},  // the data keeps the first
      {"ADC: 100, 200", {{"ADC", 100}}},
      // Columns, by position; a pair-less line only.
      {"1.02,3.4,-0.7", {col(1, 1.02), col(2, 3.4), col(3, -0.7)}},
      {"1;2;3", {col(1, 1), col(2, 2), col(3, 3)}},
      {"1\t2\t3", {col(1, 1), col(2, 2), col(3, 3)}},
      {"1 2   3", {col(1, 1), col(2, 2), col(3, 3)}},
      {"  1 , 2 ,3  ", {col(1, 1), col(2, 2), col(3, 3)}},
      {"1 2,3", {col(1, 1), col(2, 2), col(3, 3)}},
      {"1,,3", {col(1, 1), col(3, 3)}},
      {"ADC 100 200", {col(2, 100), col(3, 200)}},
      {"1e3 -2E-1 +4", {col(1, 1000), col(2, -0.2), col(3, 4)}},
      {"1,5", {col(1, 1), col(2, 5)}},  // the decimal point is "."
      // Nothing to plot.
      {"", {}},
      {"   ", {}},
      {"hello world", {}},
      {"OK", {}},
      {"12:30:45", {}},
      {"key=", {}},
      {"=5", {}},
      {"0x1F 0x20", {}},
      {"2026-12-15 10:00:00", {}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ParsePlotLine(QString::fromUtf8(c.line)), c.values) << c.line;
  }
}

TEST(PlotLine, LongKeysAreCut) {
  const std::vector<TPlotValue> values = ParsePlotLine(QString(100, u'k') + QStringLiteral("=1"));
  ASSERT_EQ(values.size(), 1u);
  // The key is cut to 32 characters, but its value is still taken.
  EXPECT_EQ(values[0].name, QString(32, u'k'));
}

// Feeds the blocks and returns the lines they complete.
std::vector<QByteArray> Join(TLineJoiner& joiner, const std::vector<QByteArray>& blocks) {
  std::vector<QByteArray> lines;
  for (const QByteArray& block : blocks) {
    // The view does not own its bytes, so each line is copied to outlive the callback.
    joiner.Feed(block, [&](QByteArrayView line) { lines.push_back(line.toByteArray()); });
  }
  return lines;
}

TEST(LineJoiner, LinesAcrossBlocks) {
  using B = std::vector<QByteArray>;
  struct TCase {
    B blocks;
    B lines;
  };
  // A "\r" ends a line at once; a "\n" after it, even in the next block, adds no empty line.
  const TCase cases[] = {
      {{"a=1\r\nb=2\r\n"}, {"a=1", "b=2"}},
      {{"a=1\nb=2\n"}, {"a=1", "b=2"}},
      {{"a=1\rb=2\r"}, {"a=1", "b=2"}},
      {{"t=2", "3.5\r\n"}, {"t=23.5"}},
      {{"t=2", "3", ".5", "\r", "\n"}, {"t=23.5"}},
      {{"1,2\r", "\n3,4\r\n"}, {"1,2", "3,4"}},
      {{"\r\n\r\n\n"}, {}},
      {{"no end yet"}, {}},
      {{"x=1\r\ny=", "2\r\nz"}, {"x=1", "y=2"}},
  };
  for (const TCase& c : cases) {
    // A fresh joiner for each case, as an unfinished tail like "z" would run into the next one.
    TLineJoiner joiner;
    EXPECT_EQ(Join(joiner, c.blocks), c.lines) << c.blocks.front().toStdString();
  }
}

TEST(LineJoiner, OverlongLineDroppedUpToItsEnd) {
  TLineJoiner joiner;
  // Two halves already exceed kMaxLine, so the third and the "5" arrive while the line is being
  // dropped.
  const QByteArray half(TLineJoiner::kMaxLine / 2 + 1, '1');
  EXPECT_EQ(Join(joiner, {half, half, half, "5\r\nv=1\r\n"}), std::vector<QByteArray>{"v=1"});
  EXPECT_EQ(Join(joiner, {QByteArray(TLineJoiner::kMaxLine + 1, '2') + "\nw=2\n"}),
            std::vector<QByteArray>{"w=2"});
}

TEST(LineJoiner, AfterAGapTheFirstPieceIsDropped) {
  TLineJoiner joiner;
  EXPECT_TRUE(Join(joiner, {"t=12"}).empty());
  joiner.Resync();
  // Without Resync the held "t=12" would join "34" into a false t=1234.
  EXPECT_EQ(Join(joiner, {"34\r\n5\r\n"}), std::vector<QByteArray>{"5"});
  joiner.Resync();
  // Here the dropped piece is empty: the first line break ends it, so 6 is kept.
  EXPECT_EQ(Join(joiner, {"\r\n6\n"}), std::vector<QByteArray>{"6"});
}

}  // namespace
