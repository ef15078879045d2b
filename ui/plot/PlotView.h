#pragma once
// The chart's view: the mouse wheel zooms (time axis; with Ctrl the value axis), dragging pans, a double
// click asks for the automatic view again. It only reports; the plot window moves its axes.

#include <QChartView>
#include <QPointF>

class TPlotView : public QChartView {
  Q_OBJECT
 public:
  explicit TPlotView(QChart* chart, QWidget* parent = nullptr);

 signals:
  // factor < 1 zooms in, around `at` (in the view's pixels).
  void Zoomed(QPointF at, double factor, Qt::Orientation orientation);
  void Panned(QPointF pixels);
  void ResetAsked();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool OverLegend(QPointF at) const;

  bool dragging_ = false;
  QPointF last_;
};
