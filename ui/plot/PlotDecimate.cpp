/*
 * Thins a series for drawing: binary search finds the visible range, which is returned whole when
 * small enough, and otherwise one pass groups the points by pixel column and keeps up to four from
 * each.
 */
#include "PlotDecimate.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF Point(const TPlotSeries& series, TPlotAxis axis, std::size_t index) {
  const TPlotPoint& point = series[index];
  return QPointF(point.X(axis), point.value);
}

}  // namespace

QList<QPointF> DecimatePlot(const TPlotSeries& series, TPlotAxis axis, double x0, double x1, int columns) {
  QList<QPointF> points;
  // Written as a negation so that a NaN bound also gives an empty result.
  if (series.Size() == 0 || !(x1 > x0)) {
    return points;
  }
  columns = std::max(columns, 1);
  // One neighbour outside on each side.
  std::size_t first = series.LowerBound(axis, x0);
  first = first > 0 ? first - 1 : 0;
  std::size_t last = series.LowerBound(axis, x1);
  last = std::min(last + 1, series.Size());
  // At 800 columns, up to 3200 points are returned untouched.
  if (last - first <= static_cast<std::size_t>(columns) * 4) {
    points.reserve(static_cast<qsizetype>(last - first));
    for (std::size_t index = first; index < last; ++index) {
      points.append(Point(series, axis, index));
    }
    return points;
  }
  points.reserve(static_cast<qsizetype>(columns) * 4 + 2);
  const double width = (x1 - x0) / columns;
  std::size_t index = first;
  while (index < last) {
    const double x = series[index].X(axis);
    // The neighbours outside the range fall into columns of their own, -1 on the left and
    // `columns` on the right, so they never merge with visible points.
    const double column = std::clamp(std::floor((x - x0) / width), -1.0, static_cast<double>(columns));
    const double columnEnd = column >= columns ? INFINITY : x0 + (column + 1) * width;
    const std::size_t start = index;
    std::size_t low = index;
    std::size_t high = index;
    // The column's own point is taken whatever rounding made of its end, so that every round moves on.
    ++index;
    while (index < last && series[index].X(axis) < columnEnd) {
      if (series[index].value < series[low].value) {
        low = index;
      }
      if (series[index].value > series[high].value) {
        high = index;
      }
      ++index;
    }
    const std::size_t end = index - 1;
    // First, the extremes in the order they came, last; each once.
    std::size_t picks[4] = {start, std::min(low, high), std::max(low, high), end};
    // The indexes never decrease, so comparing with the previous one finds every repeat: 5, 5, 9,
    // 12 yields points 5, 9 and 12.
    for (int pick = 0; pick < 4; ++pick) {
      if (pick == 0 || picks[pick] != picks[pick - 1]) {
        points.append(Point(series, axis, picks[pick]));
      }
    }
  }
  return points;
}
