#pragma once
// The plot's data: one series per value name, in the order the names first appeared, each keeping its last
// points. Every line with values is one sample; its points share the sample number and the time.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "PlotLine.h"

enum class TPlotAxis { Time, Sample };

struct TPlotPoint {
  double sample = 0;  // the line's number since the data was last cleared, from 0
  double time = 0;    // seconds
  double value = 0;
  double X(TPlotAxis axis) const { return axis == TPlotAxis::Time ? time : sample; }
};

// The last `capacity` points of one series, oldest first.
class TPlotSeries {
 public:
  TPlotSeries(QString name, std::size_t capacity);

  const QString& Name() const { return name_; }
  std::size_t Size() const { return points_.size(); }
  const TPlotPoint& operator[](std::size_t index) const {
    // No division: drawing reads every point of every series each frame.
    const std::size_t at = oldest_ + index;
    return points_[at < points_.size() ? at : at - points_.size()];
  }
  // The first point whose x is at least `x` (Size() when there is none); x grows along the series.
  std::size_t LowerBound(TPlotAxis axis, double x) const;

  // Past the capacity the oldest point makes room.
  void Append(const TPlotPoint& point);
  // Keeps the newest points that fit.
  void SetCapacity(std::size_t capacity);

 private:
  QString name_;
  std::size_t capacity_;
  std::vector<TPlotPoint> points_;  // a ring once full
  std::size_t oldest_ = 0;
};

class TPlotData {
 public:
  static constexpr std::size_t kDefaultCapacity = 100000;
  // Names beyond this many are ignored, so that garbage cannot make series without end.
  static constexpr std::size_t kMaxSeries = 32;

  explicit TPlotData(std::size_t capacity = kDefaultCapacity);

  // One line's values as the next sample, taken at `time` seconds. A line without values is no sample.
  void AddLine(const std::vector<TPlotValue>& values, double time);

  std::size_t Count() const { return series_.size(); }
  const TPlotSeries& Series(std::size_t index) const { return series_[index]; }
  std::int64_t Samples() const { return samples_; }
  std::size_t Capacity() const { return capacity_; }
  void SetCapacity(std::size_t capacity);
  void Clear();

 private:
  std::size_t capacity_;
  std::vector<TPlotSeries> series_;
  std::int64_t samples_ = 0;
};

// The times of the lines one block completes. A block comes out of the line only after a quiet gap, so
// all its lines arrive at once although the device sent them one after the other: they are spread evenly
// over the time since the previous block arrived (at most kMaxLineSpread seconds of it, so that a burst
// after a long silence is not stretched over the silence), the last one at this block's arrival. Without
// a previous block they all take the arrival.
inline constexpr double kMaxLineSpread = 1.0;
std::vector<double> BlockLineTimes(std::optional<double> previous, double arrival, std::size_t lines);

// The data as CSV (UTF-8 with a byte-order mark, so that spreadsheets read the names right): a header
// "sample,time_s,<names>" and one row per sample; a series without a value in that sample leaves its cell
// empty. Samples no series keeps any more are left out. A name that starts like a spreadsheet formula
// (=, +, -, @) gets a leading "'".
QByteArray PlotCsv(const TPlotData& data);
