#pragma once
// The plot window (工具 → 波形): the numbers of the received text lines drawn as curves, one per value name,
// live at display rate. The x axis is time or sample number, the y axis follows the data; the user pauses,
// zooms and pans with the mouse, resets, shows and hides series in the legend, and exports the picture
// (PNG) and the data (CSV).

#include <QByteArrayView>
#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "LineJoiner.h"
#include "PlotData.h"

class QAction;
class QChart;
class QLineSeries;
class QSpinBox;
class QValueAxis;
class TPlotView;

class TPlotWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Lines taken per second at most; beyond that lines are skipped, so that a flood of text costs the
  // receive area next to nothing. Far more than any curve shows, and more than a serial sensor sends.
  static constexpr int kMaxLinesPerSecond = 20000;

  explicit TPlotWindow(QWidget* parent = nullptr);

  // How a received line's bytes become text (the encoding the user chose for received data).
  void SetDecoder(std::function<QString(QByteArrayView)> decode) { decode_ = std::move(decode); }
  // A received block: the lines it completes give the data their values.
  void Receive(QByteArrayView block);
  // The port was opened again: the unfinished line of the last opening is not joined to the first bytes of
  // this one, and what comes before the next line break may be the end of a line the device began earlier.
  void StreamRestarted() { lines_.Resync(); }
  // Draws what changed since the last frame; the frame timer calls it at display rate.
  void DrawFrame();

  // Throw with the file's name and the system's reason when the file cannot be written.
  void ExportPng(const QString& path) const;
  void ExportCsv(const QString& path) const;

  const TPlotData& Data() const { return data_; }
  TPlotView* View() const { return view_; }
  QChart* Chart() const { return chart_; }
  TPlotAxis Axis() const { return axis_; }
  // The colour series number `index` is drawn in.
  static QColor SeriesColour(std::size_t index);
  bool SeriesShown(std::size_t index) const;
  // Frames drawn so far.
  qint64 Frames() const { return frames_; }
  // Lines skipped because they came faster than kMaxLinesPerSecond.
  qint64 Skipped() const { return skipped_; }
  // The x and y ranges on show.
  QRectF Shown() const;

  QAction* ActionPause = nullptr;
  QAction* ActionReset = nullptr;
  QAction* ActionClear = nullptr;
  QAction* ActionTimeAxis = nullptr;
  QAction* ActionPoints = nullptr;
  QAction* ActionExportPng = nullptr;
  QAction* ActionExportCsv = nullptr;
  QAction* ActionClose = nullptr;
  QSpinBox* PointsBox = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void CreateActions();
  void CreateChart();
  void AddChartSeries();
  void ToggleSeries(std::size_t index);
  void Changed();
  void PauseClick(bool paused);
  void ResetClick();
  void ClearClick();
  void TimeAxisClick(bool time);
  void PointsChange(int points);
  void ExportPngClick();
  void ExportCsvClick();
  void ZoomAt(QPointF at, double factor, Qt::Orientation orientation);
  void PanBy(QPointF pixels);
  void AutoRangeX();
  void AutoRangeY(double low, double high);

  std::function<QString(QByteArrayView)> decode_;
  TLineJoiner lines_;
  TPlotData data_;
  QElapsedTimer clock_;             // arrivals of received blocks
  std::optional<double> previous_;  // the last block's arrival on clock_
  std::optional<double> origin_;    // the first sample's time since clearing: time 0 of the x axis
  QElapsedTimer refilled_;
  double allowance_ = kMaxLinesPerSecond;  // lines that may still be taken
  qint64 skipped_ = 0;
  qint64 skippedShown_ = 0;
  TPlotAxis axis_ = TPlotAxis::Time;

  QChart* chart_ = nullptr;
  TPlotView* view_ = nullptr;
  QValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  std::vector<QLineSeries*> series_;
  QTimer frameTimer_;

  bool dirty_ = true;     // something to draw at the next frame
  bool manualX_ = false;  // the user zoomed or panned: the ranges stay where they were put
  bool manualY_ = false;
  double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
  qint64 frames_ = 0;
};
