// The plot's series data: bounded and in order; its CSV; what a plot of it draws.
#include <gtest/gtest.h>

#include <QList>
#include <QPointF>
#include <cmath>

#include "PlotData.h"
#include "PlotDecimate.h"

namespace {

std::vector<TPlotValue> Values(std::initializer_list<TPlotValue> values) {
  return values;
}

// Sample numbers belong to the whole data, not to a series: the empty line takes none, so the
// third call is sample 1, and p's first point carries 1 rather than 0.
TEST(PlotData, SeriesInOrderOfFirstAppearanceWithSharedSamples) {
  TPlotData data;
  data.AddLine(Values({{"t", 1}, {"h", 2}}), 0.5);
  data.AddLine({}, 0.6);  // no values: no sample
  data.AddLine(Values({{"p", 3}, {"t", 4}, {"t", 9}}), 0.7);
  ASSERT_EQ(data.Count(), 3u);
  EXPECT_EQ(data.Series(0).Name(), "t");
  EXPECT_EQ(data.Series(1).Name(), "h");
  EXPECT_EQ(data.Series(2).Name(), "p");
  EXPECT_EQ(data.Samples(), 2);
  const TPlotSeries& t = data.Series(0);
  ASSERT_EQ(t.Size(), 2u);
  EXPECT_EQ(t[0].sample, 0);
  EXPECT_EQ(t[0].time, 0.5);
  EXPECT_EQ(t[0].value, 1);
  EXPECT_EQ(t[1].sample, 1);
  EXPECT_EQ(t[1].time, 0.7);
  EXPECT_EQ(t[1].value, 4);  // a name's first value in a line counts
  EXPECT_EQ(data.Series(2)[0].sample, 1);
}

// 1003 lines carry the values 0 to 1002, so capacity 7 leaves 996 to 1002, with the oldest at
// index 0.
TEST(PlotData, KeepsTheNewestPointsInOrder) {
  for (const std::size_t capacity : {1u, 7u, 100u}) {
    TPlotData data(capacity);
    const int lines = 1000 + 3;
    for (int line = 0; line < lines; ++line) {
      data.AddLine(Values({{"v", static_cast<double>(line)}}), line / 10.0);
    }
    const TPlotSeries& series = data.Series(0);
    ASSERT_EQ(series.Size(), capacity);
    for (std::size_t index = 0; index < capacity; ++index) {
      EXPECT_EQ(series[index].value, static_cast<double>(lines - capacity + index)) << capacity;
    }
  }
}

// Capacity counts points per series. 25 lines at capacity 10 leave 15 to 24, the cut to 4 leaves
// 21 to 24, and the next line moves that on to 22 to 25 while w starts a series of its own.
// Growing brings nothing back: one more line makes 5 points.
TEST(PlotData, CapacityChangeKeepsTheNewest) {
  TPlotData data(10);
  for (int line = 0; line < 25; ++line) {
    data.AddLine(Values({{"v", static_cast<double>(line)}}), 0);
  }
  data.SetCapacity(4);
  ASSERT_EQ(data.Series(0).Size(), 4u);
  EXPECT_EQ(data.Series(0)[0].value, 21);
  data.AddLine(Values({{"v", 25}, {"w", 1}}), 0);
  EXPECT_EQ(data.Series(0)[0].value, 22);
  EXPECT_EQ(data.Series(0)[3].value, 25);
  data.SetCapacity(100);
  data.AddLine(Values({{"v", 26}}), 0);
  EXPECT_EQ(data.Series(0).Size(), 5u);
  EXPECT_EQ(data.Series(0)[4].value, 26);
}

// Of k0 to k99 the first 32 get a series; further names are dropped, whether they come in the same
// line or a later one.
TEST(PlotData, NumberOfSeriesIsBounded) {
  TPlotData data;
  std::vector<TPlotValue> many;
  for (int n = 0; n < 100; ++n) {
    many.push_back({QStringLiteral("k%1").arg(n), 1});
  }
  data.AddLine(many, 0);
  data.AddLine(Values({{"late", 1}}), 0);
  EXPECT_EQ(data.Count(), TPlotData::kMaxSeries);
  EXPECT_EQ(data.Series(TPlotData::kMaxSeries - 1).Name(), "k31");
  data.Clear();
  EXPECT_EQ(data.Count(), 0u);
  EXPECT_EQ(data.Samples(), 0);
}

// LowerBound gives an index into the kept points, not a sample number: samples 2 to 5 sit at 0 to
// 3, so 3.5 finds sample 4 at index 2. Past the last point it gives Size(), which must not be used
// as an index.
TEST(PlotData, LowerBoundOnEitherAxis) {
  TPlotData data(4);
  for (int line = 0; line < 6; ++line) {
    data.AddLine(Values({{"v", 0}}), line * 0.5);  // samples 2..5 kept, times 1.0..2.5
  }
  const TPlotSeries& series = data.Series(0);
  EXPECT_EQ(series.LowerBound(TPlotAxis::Sample, 0), 0u);
  EXPECT_EQ(series.LowerBound(TPlotAxis::Sample, 3), 1u);
  EXPECT_EQ(series.LowerBound(TPlotAxis::Sample, 3.5), 2u);
  EXPECT_EQ(series.LowerBound(TPlotAxis::Sample, 9), 4u);
  EXPECT_EQ(series.LowerBound(TPlotAxis::Time, 2.0), 2u);
}

// A sample gets one row, with an empty cell for a series that has no point in it. Time is rounded
// to three decimals, 0.0125 to 0.013. The name with a comma and quotes is put in quotes and its
// own quotes are doubled.
TEST(PlotCsv, RowsPerSampleWithEmptyCells) {
  TPlotData data;
  data.AddLine(Values({{"t", 23.5}, {"h", 41}}), 0);
  data.AddLine(Values({{"h", -0.25}}), 0.0125);
  data.AddLine(Values({{"say \"hi\", x", 1e-7}}), 2);
  EXPECT_EQ(PlotCsv(data),
            "\xEF\xBB\xBFsample,time_s,t,h,\"say \"\"hi\"\", x\"\r\n"
            "0,0.000,23.5,41,\r\n"
            "1,0.013,,-0.25,\r\n"
            "2,2.000,,,1e-07\r\n");
}

// A leading +, - or @ can make a spreadsheet take the cell for a formula, so these names get an
// apostrophe in front. The minus inside a-b needs none.
TEST(PlotCsv, NamesASpreadsheetWouldRunAreText) {
  TPlotData data;
  data.AddLine(Values({{"+SUM(A1)", 1}, {"-x", 2}, {"@cmd", 3}, {"a-b", 4}}), 0);
  EXPECT_TRUE(PlotCsv(data).startsWith("\xEF\xBB\xBFsample,time_s,'+SUM(A1),'-x,'@cmd,a-b\r\n"));
}

// Rows keep their original sample numbers, 3 and 4 here, after older points are gone.
TEST(PlotCsv, OnlyWhatIsKept) {
  TPlotData data(2);
  for (int line = 0; line < 5; ++line) {
    data.AddLine(Values({{"v", static_cast<double>(line)}}), 0);
  }
  EXPECT_EQ(PlotCsv(data), "\xEF\xBB\xBFsample,time_s,v\r\n3,0.000,3\r\n4,0.000,4\r\n");
}

// Capacity equals count, so no point is dropped and a sample's number is its index. The value
// comes through a plain function pointer, so a lambda passed here cannot capture.
TPlotData Ramp(int count, double (*value)(int)) {
  TPlotData data(static_cast<std::size_t>(count));
  for (int line = 0; line < count; ++line) {
    data.AddLine(Values({{"v", value(line)}}), line / 1000.0);
  }
  return data;
}

// The range is half open: 10 to 19 are inside, 9 and 20 come along as neighbours so the line runs
// out of the view on both sides, 12 points in all.
TEST(PlotDecimate, FewPointsAllDrawnWithANeighbourEachSide) {
  const TPlotData data = Ramp(100, [](int line) { return line * 2.0; });
  const QList<QPointF> points = DecimatePlot(data.Series(0), TPlotAxis::Sample, 10, 20, 500);
  ASSERT_EQ(points.size(), 12);
  EXPECT_EQ(points.front(), QPointF(9, 18));
  EXPECT_EQ(points.back(), QPointF(20, 40));
  EXPECT_TRUE(DecimatePlot(data.Series(0), TPlotAxis::Sample, 5, 5, 500).isEmpty());
  // On the time axis the same points.
  EXPECT_EQ(DecimatePlot(data.Series(0), TPlotAxis::Time, 0.0095, 0.0195, 500).front(), QPointF(0.009, 18));
}

TEST(PlotDecimate, ManyPointsBoundedInOrderWithEveryPeak) {
  // A slow wave with single-sample spikes that must stay visible.
  const TPlotData data = Ramp(100000, [](int line) {
    return line % 9973 == 0 ? 100.0 : (line % 7919 == 0 ? -100.0 : std::sin(line / 1000.0));
  });
  const int columns = 300;
  const QList<QPointF> points = DecimatePlot(data.Series(0), TPlotAxis::Sample, 0, 99999, columns);
  EXPECT_LE(points.size(), columns * 4 + 8);
  int peaks = 0;
  int dips = 0;
  for (qsizetype index = 0; index < points.size(); ++index) {
    if (index > 0) {
      ASSERT_LT(points[index - 1].x(), points[index].x());
    }
    peaks += points[index].y() == 100.0 ? 1 : 0;
    dips += points[index].y() == -100.0 ? 1 : 0;
  }
  EXPECT_EQ(peaks, 11);  // 0, 9973, ..., 99730
  EXPECT_EQ(dips, 12);   // 7919, ..., 95028
  EXPECT_EQ(points.front().x(), 0);
  EXPECT_EQ(points.back().x(), 99999);
}

TEST(PlotDecimate, PointsOnColumnBoundariesUnderRounding) {
  // Times in tenths of a second are not exact in binary: many fall on a column's rounded end.
  TPlotData data(20000);
  for (int line = 0; line < 20000; ++line) {
    data.AddLine(Values({{"v", static_cast<double>(line % 7)}}), line * 0.1);
  }
  for (int columns = 1; columns < 400; columns += 7) {
    // 3 * 0.1 is slightly above 0.3 in binary, so a start of 0.3 falls just beside a point.
    for (const double x0 : {0.0, 0.3, 17.7}) {
      const QList<QPointF> points = DecimatePlot(data.Series(0), TPlotAxis::Time, x0, 1999.9, columns);
      ASSERT_LE(points.size(), columns * 4 + 8) << columns << ' ' << x0;
      for (qsizetype index = 1; index < points.size(); ++index) {
        // A point claimed by both neighbouring columns would repeat its x and fail here.
        ASSERT_LT(points[index - 1].x(), points[index].x());
      }
    }
  }
}

// The expected times follow arrival - span * (lines - 1 - i) / lines, where span is the gap since
// the previous block, cut to 1 second. For {0, 10, 2} the gap 10 becomes 1, so the first line gets
// 10 - 1 * 1 / 2 = 9.5.
TEST(BlockLineTimes, SpreadSinceTheBlockBeforeAtMostOneSecond) {
  const struct {
    std::optional<double> previous;
    double arrival;
    std::size_t lines;
    std::vector<double> times;
  } cases[] = {
      {std::nullopt, 5, 3, {5, 5, 5}},  // nothing before: all at the arrival
      {4, 5, 4, {4.25, 4.5, 4.75, 5}},  // evenly, the last at the arrival
      {4, 5, 1, {5}},
      {0, 10, 2, {9.5, 10}},  // a burst after a silence: over the last second only
      {5, 5, 2, {5, 5}},
      {1, 2, 0, {}},
  };
  for (const auto& c : cases) {
    const std::vector<double> times = BlockLineTimes(c.previous, c.arrival, c.lines);
    ASSERT_EQ(times.size(), c.times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
      EXPECT_DOUBLE_EQ(times[i], c.times[i]) << c.arrival << " " << i;
    }
  }
}

}  // namespace
