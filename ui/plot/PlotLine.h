#pragma once
// The numbers of one received text line as named values, for the plot: "key=value" and "key:value" pairs
// are named by their key; a line without pairs gives its columns (separated by commas, semicolons, tabs or
// spaces), named by position.

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

struct TPlotValue {
  QString name;
  double value = 0;
  bool operator==(const TPlotValue&) const = default;
};

// An integer or decimal with optional sign and exponent; the decimal point is always ".". A unit without
// digits may follow ("23.5C", "41%"); anything else, or a value beyond double's range, is no number.
std::optional<double> PlotNumber(QStringView text);

// The values of one line, in the line's order; empty when it holds none.
std::vector<TPlotValue> ParsePlotLine(QStringView line);

// The name of the n-th column (from 1).
QString PlotColumnName(int column);
