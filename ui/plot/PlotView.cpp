/*
 * Turns raw wheel and mouse events on a chart view into three signals for zooming, panning and
 * resetting, without touching an axis itself. A left press outside the legend starts a drag, each
 * later move reports the step since the last one, and the left release ends it; dragging_ and
 * last_ carry that state between events. Mouse events it has no use for go on to QChartView.
 */
#include "PlotView.h"

#include <QLegend>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// One notch of the wheel shows this share of the range.
constexpr double kZoomPerNotch = 0.8;

}  // namespace

TPlotView::TPlotView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setObjectName(QStringLiteral("PlotView"));
  setDragMode(QGraphicsView::NoDrag);
  setCursor(Qt::OpenHandCursor);
}

void TPlotView::wheelEvent(QWheelEvent* event) {
  // A usual wheel notch is 120 units, and finer wheels give fractions of one. Two notches up give
  // a factor of 0.8 * 0.8 = 0.64, one notch down gives 1 / 0.8 = 1.25.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches == 0) {
    event->ignore();
    return;
  }
  const Qt::Orientation orientation =
      event->modifiers().testFlag(Qt::ControlModifier) ? Qt::Vertical : Qt::Horizontal;
  emit Zoomed(event->position(), std::pow(kZoomPerNotch, notches), orientation);
  event->accept();
}

bool TPlotView::OverLegend(QPointF at) const {
  // The legend's rectangle is in scene coordinates and the mouse position in view pixels, hence
  // the mapping.
  return chart()->legend()->isVisible() &&
         chart()->legend()->sceneBoundingRect().contains(mapToScene(at.toPoint()));
}

void TPlotView::mousePressEvent(QMouseEvent* event) {
  // The legend's entries take their own clicks (they show and hide the series).
  if (event->button() != Qt::LeftButton || OverLegend(event->position())) {
    QChartView::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  last_ = event->position();
  setCursor(Qt::ClosedHandCursor);
  event->accept();
}

void TPlotView::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) {
    QChartView::mouseMoveEvent(event);
    return;
  }
  const QPointF moved = event->position() - last_;
  last_ = event->position();
  if (!moved.isNull()) {
    emit Panned(moved);
  }
  event->accept();
}

void TPlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) {
    QChartView::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  setCursor(Qt::OpenHandCursor);
  event->accept();
}

void TPlotView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !OverLegend(event->position())) {
    emit ResetAsked();
    event->accept();
    return;
  }
  QChartView::mouseDoubleClickEvent(event);
}
