#pragma once
// What a plot draws of a series: no more points than a few per pixel column, however many are kept.

#include <QList>
#include <QPointF>

#include "PlotData.h"

// The points of `series` between x0 and x1 as a plot `columns` pixels wide shows them, in x order, plus the
// nearest point on either side so the line runs to the edges. Where a column holds more than four points,
// its first, lowest, highest and last stand for them: the drawn line keeps every peak.
QList<QPointF> DecimatePlot(const TPlotSeries& series, TPlotAxis axis, double x0, double x1, int columns);
