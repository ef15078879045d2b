/*
 * Keeps parsed values as one ring of points per name, writes them out as CSV and spreads the
 * arrival times of lines. AddLine finds or creates the series for each value and stamps its point
 * with the current sample number. A series takes at most one point per sample and the numbers grow
 * until Clear, so every series stays in strict sample order. PlotCsv depends on that order to
 * merge the series into rows.
 */
#include "PlotData.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <limits>

TPlotSeries::TPlotSeries(QString name, std::size_t capacity)
    : name_(std::move(name)), capacity_(std::max<std::size_t>(capacity, 1)) {}

// Halves the range [low, high) over logical positions, so a wrapped ring searches like a sorted
// array. Among equal x values it lands on the first.
std::size_t TPlotSeries::LowerBound(TPlotAxis axis, double x) const {
  std::size_t low = 0;
  std::size_t high = Size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if ((*this)[middle].X(axis) < x) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

void TPlotSeries::Append(const TPlotPoint& point) {
  // While the vector grows, oldest_ is 0, so plain appending keeps the points in order.
  if (points_.size() < capacity_) {
    // Grown to the capacity exactly, never by doubling past it.
    if (points_.size() == points_.capacity()) {
      points_.reserve(std::min(capacity_, std::max<std::size_t>(64, points_.size() * 2)));
    }
    points_.push_back(point);
    return;
  }
  // With capacity 3 and samples 0, 1, 2 held, sample 3 overwrites slot 0 and oldest_ becomes 1, so
  // reading gives 1, 2, 3.
  points_[oldest_] = point;
  oldest_ = (oldest_ + 1) % points_.size();
}

void TPlotSeries::SetCapacity(std::size_t capacity) {
  capacity = std::max<std::size_t>(capacity, 1);
  std::vector<TPlotPoint> kept;
  const std::size_t count = std::min(capacity, Size());
  kept.reserve(count);
  for (std::size_t index = Size() - count; index < Size(); ++index) {
    kept.push_back((*this)[index]);
  }
  points_ = std::move(kept);
  // The kept points were copied oldest first, so the ring starts at 0 again and can go on growing
  // if the capacity rose.
  oldest_ = 0;
  capacity_ = capacity;
}

TPlotData::TPlotData(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

void TPlotData::AddLine(const std::vector<TPlotValue>& values, double time) {
  if (values.empty()) {
    return;
  }
  const double sample = static_cast<double>(samples_);
  for (const TPlotValue& value : values) {
    auto series = std::find_if(series_.begin(), series_.end(),
                               [&](const TPlotSeries& each) { return each.Name() == value.name; });
    if (series == series_.end()) {
      if (series_.size() == kMaxSeries) {
        // Only a new name is passed over; later values on the line that belong to known series are
        // still added.
        continue;
      }
      // Inserting may move the whole vector, so the iterator is taken anew from the result.
      series = series_.insert(series_.end(), TPlotSeries(value.name, capacity_));
    }
    // A name twice in one line: its first value is the sample's.
    if (series->Size() == 0 || (*series)[series->Size() - 1].sample < sample) {
      series->Append({sample, time, value.value});
    }
  }
  // The line counts as a sample even when all its names were ignored.
  ++samples_;
}

void TPlotData::SetCapacity(std::size_t capacity) {
  capacity_ = std::max<std::size_t>(capacity, 1);
  for (TPlotSeries& series : series_) {
    series.SetCapacity(capacity_);
  }
}

void TPlotData::Clear() {
  series_.clear();
  samples_ = 0;
}

namespace {

QByteArray CsvField(const QString& text) {
  QByteArray bytes = text.toUtf8();
  // Names come from the device: one a spreadsheet would take for a formula is kept as text.
  if (!bytes.isEmpty() && QByteArray("=+-@").contains(bytes.front())) {
    bytes.prepend('\'');
  }
  if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r')) {
    bytes.replace("\"", "\"\"");
    bytes = '"' + bytes + '"';
  }
  return bytes;
}

}  // namespace

QByteArray PlotCsv(const TPlotData& data) {
  QByteArray csv("\xEF\xBB\xBFsample,time_s");
  for (std::size_t index = 0; index < data.Count(); ++index) {
    csv += ',' + CsvField(data.Series(index).Name());
  }
  csv += "\r\n";
  // Each series is in sample order: the rows are a merge of them.
  std::vector<std::size_t> next(data.Count(), 0);
  for (;;) {
    // Infinity stands for no candidate: if it survives the scan, every series is used up.
    double sample = std::numeric_limits<double>::infinity();
    double time = 0;
    for (std::size_t index = 0; index < data.Count(); ++index) {
      const TPlotSeries& series = data.Series(index);
      if (next[index] < series.Size() && series[next[index]].sample < sample) {
        sample = series[next[index]].sample;
        time = series[next[index]].time;
      }
    }
    if (sample == std::numeric_limits<double>::infinity()) {
      break;
    }
    csv += QByteArray::number(static_cast<qint64>(sample)) + ',' + QByteArray::number(time, 'f', 3);
    for (std::size_t index = 0; index < data.Count(); ++index) {
      const TPlotSeries& series = data.Series(index);
      csv += ',';
      // Exact comparison works because points of one line hold the same whole number. Series with
      // samples 0, 2 and 1, 2 give rows 0, 1 and 2, and only row 2 fills both cells.
      if (next[index] < series.Size() && series[next[index]].sample == sample) {
        csv += QByteArray::number(series[next[index]].value, 'g', QLocale::FloatingPointShortest);
        ++next[index];
      }
    }
    csv += "\r\n";
  }
  return csv;
}

std::vector<double> BlockLineTimes(std::optional<double> previous, double arrival, std::size_t lines) {
  std::vector<double> times(lines, arrival);
  if (!previous || lines == 0) {
    return times;
  }
  // Four lines arriving at 10.4 after a block at 10.0 get 10.1, 10.2, 10.3 and 10.4; had the
  // previous block come at 2.0, the spread would start at 9.4.
  const double from = std::max(*previous, arrival - kMaxLineSpread);
  const double step = std::max(0.0, arrival - from) / static_cast<double>(lines);
  for (std::size_t i = 0; i + 1 < lines; ++i) {
    times[i] = from + step * static_cast<double>(i + 1);
  }
  return times;
}
