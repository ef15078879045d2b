/*
 * Collects values from received text blocks and draws them as live curves, with data intake and
 * drawing kept apart. Receive splits a block into lines, parses and times them, stores them in
 * data_ and at most sets dirty_; a timer that runs while the window is shown calls DrawFrame,
 * which does the costly chart work only when dirty_ is set. Mouse and menu handlers likewise just
 * change the ranges, the manual flags or the pause state and leave the drawing to the next frame.
 * A manual range goes together with pause: zooming and panning set both, and resuming clears both.
 */
#include "PlotWindow.h"

#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Application.h"
#include "Dialogs.h"
#include "FileError.h"
#include "PlotDecimate.h"
#include "PlotView.h"
#include "Preferences.h"

namespace {

// Display rate: a frame at most this often, and only when something changed.
constexpr int kFrameMs = 33;
constexpr int kMinPoints = 1000;
constexpr int kMaxPoints = 1000000;
// Share of the value range left free above and below the curves.
constexpr double kYMargin = 0.05;

const QString kPointsKey = QStringLiteral("plot/points");
const QString kTimeAxisKey = QStringLiteral("plot/timeAxis");

// Colours that stay apart from each other and from the grid, in the order series appear.
constexpr QRgb kPalette[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                             0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22, 0x000000};

// Throws unless the bytes were all taken, flushed and the file closed without error. Buffered data
// can fail late, on a full disk for instance, so a write call that succeeds is not enough. An
// existing file is truncated on opening, so its old content is lost even if the writing then
// fails.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ThrowFileError(QStringLiteral("Cannot create file \"%1\". %2"), path, file);
  }
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    ThrowFileError(QStringLiteral("Cannot write file \"%1\". %2"), path, file);
  }
  file.close();
  if (file.error() != QFileDevice::NoError) {
    ThrowFileError(QStringLiteral("Cannot write file \"%1\". %2"), path, file);
  }
}

QString XTitle(TPlotAxis axis) {
  return axis == TPlotAxis::Time ? QCoreApplication::translate("TPlotWindow", "时间 (秒)")
                                 : QCoreApplication::translate("TPlotWindow", "序号");
}

}  // namespace

// A remembered capacity outside the limits is pulled to the nearest one, so a stored 500 becomes
// 1000. The spin box later takes its value from data_ and has the same limits.
TPlotWindow::TPlotWindow(QWidget* parent)
    : QMainWindow(parent),
      data_(static_cast<std::size_t>(std::clamp(
          Remembered(kPointsKey, static_cast<int>(TPlotData::kDefaultCapacity)), kMinPoints, kMaxPoints))),
      axis_(Remembered(kTimeAxisKey, false) ? TPlotAxis::Time : TPlotAxis::Sample) {
  setWindowFlag(Qt::Window);
  setObjectName(QStringLiteral("PlotWindow"));
  setWindowTitle(tr("波形 - Tavrel"));
  // Stands in until SetDecoder is called, so that Receive can call decode_ from the start.
  decode_ = [](QByteArrayView bytes) { return QString::fromLocal8Bit(bytes); };
  // The chart comes first because CreateActions reads the tool tip of view_ for the status bar.
  CreateChart();
  CreateActions();
  resize(900, 560);
  frameTimer_.setInterval(kFrameMs);
  // Only connected here; showEvent starts the timer.
  connect(&frameTimer_, &QTimer::timeout, this, Guarded([this] { DrawFrame(); }));
}

void TPlotWindow::CreateChart() {
  chart_ = new QChart();
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->legend()->setAlignment(Qt::AlignTop);
  xAxis_ = new QValueAxis(chart_);
  xAxis_->setTitleText(XTitle(axis_));
  yAxis_ = new QValueAxis(chart_);
  chart_->addAxis(xAxis_, Qt::AlignBottom);
  chart_->addAxis(yAxis_, Qt::AlignLeft);
  view_ = new TPlotView(chart_, this);
  view_->setToolTip(tr("滚轮缩放时间轴，Ctrl+滚轮缩放数值轴，拖动平移，双击复位；单击图例显示或隐藏曲线"));
  setCentralWidget(view_);
  connect(view_, &TPlotView::Zoomed, this,
          Guarded([this](QPointF at, double factor, Qt::Orientation o) { ZoomAt(at, factor, o); }));
  connect(view_, &TPlotView::Panned, this, Guarded([this](QPointF pixels) { PanBy(pixels); }));
  connect(view_, &TPlotView::ResetAsked, this, Guarded([this] { ResetClick(); }));
}

void TPlotWindow::CreateActions() {
  const auto action = [this](const char* name, const QString& text, const QString& tip) {
    auto* created = new QAction(text, this);
    created->setObjectName(QString::fromLatin1(name));
    created->setToolTip(tip);
    created->setStatusTip(tip);
    return created;
  };
  ActionExportPng = action("ActionExportPng", tr("导出图片(&P)..."), tr("把当前的图保存为 PNG 图片"));
  ActionExportCsv = action("ActionExportCsv", tr("导出数据(&D)..."), tr("把保留的全部数据保存为 CSV 文件"));
  ActionClose = action("ActionClose", tr("关闭(&C)"), tr("关闭波形窗口"));
  ActionPause = action("ActionPause", tr("暂停(&P)"), tr("冻结画面；数据照常记录"));
  ActionPause->setCheckable(true);
  ActionPause->setShortcut(Qt::Key_Space);
  ActionReset = action("ActionReset", tr("复位(&R)"), tr("恢复自动范围，继续实时显示（也可双击图）"));
  ActionReset->setShortcut(Qt::Key_Home);
  ActionClear = action("ActionClear", tr("清空(&L)"), tr("清除全部曲线和数据"));
  ActionTimeAxis = action("ActionTimeAxis", tr("按时间(&T)"), tr("横轴为时间；不选时为数据序号"));
  ActionTimeAxis->setCheckable(true);
  ActionTimeAxis->setChecked(axis_ == TPlotAxis::Time);
  ActionPoints = action("ActionPoints", tr("保留点数(&N)"), tr("每条曲线保留最近的多少个点"));

  PointsBox = new QSpinBox(this);
  PointsBox->setObjectName(QStringLiteral("PointsBox"));
  PointsBox->setRange(kMinPoints, kMaxPoints);
  PointsBox->setSingleStep(10000);
  PointsBox->setGroupSeparatorShown(true);
  PointsBox->setValue(static_cast<int>(data_.Capacity()));
  PointsBox->setToolTip(ActionPoints->toolTip());

  QMenu* file = menuBar()->addMenu(tr("文件(&F)"));
  file->addAction(ActionExportPng);
  file->addAction(ActionExportCsv);
  file->addSeparator();
  file->addAction(ActionClose);
  QMenu* view = menuBar()->addMenu(tr("视图(&V)"));
  view->addAction(ActionPause);
  view->addAction(ActionReset);
  view->addAction(ActionClear);
  view->addSeparator();
  view->addAction(ActionTimeAxis);
  view->addAction(ActionPoints);

  QToolBar* tools = addToolBar(tr("波形"));
  tools->setObjectName(QStringLiteral("PlotToolBar"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tools->addAction(ActionPause);
  tools->addAction(ActionReset);
  tools->addAction(ActionClear);
  tools->addSeparator();
  tools->addAction(ActionTimeAxis);
  tools->addSeparator();
  auto* pointsLabel = new QLabel(tr(" 保留点数 "), this);
  pointsLabel->setBuddy(PointsBox);
  tools->addWidget(pointsLabel);
  tools->addWidget(PointsBox);
  tools->addSeparator();
  tools->addAction(ActionExportPng);
  tools->addAction(ActionExportCsv);
  statusBar()->showMessage(view_->toolTip());

  // Connected after the check mark and the spin box have their first values. Setting those emits
  // signals too, which would otherwise run TimeAxisClick and PointsChange during construction and
  // write the preferences back.
  connect(ActionExportPng, &QAction::triggered, this, Guarded([this] { ExportPngClick(); }));
  connect(ActionExportCsv, &QAction::triggered, this, Guarded([this] { ExportCsvClick(); }));
  connect(ActionClose, &QAction::triggered, this, Guarded([this] { close(); }));
  connect(ActionPause, &QAction::toggled, this, Guarded([this](bool paused) { PauseClick(paused); }));
  connect(ActionReset, &QAction::triggered, this, Guarded([this] { ResetClick(); }));
  connect(ActionClear, &QAction::triggered, this, Guarded([this] { ClearClick(); }));
  connect(ActionTimeAxis, &QAction::toggled, this, Guarded([this](bool time) { TimeAxisClick(time); }));
  connect(ActionPoints, &QAction::triggered, this, Guarded([this] {
            PointsBox->setFocus();
            PointsBox->selectAll();
          }));
  connect(PointsBox, &QSpinBox::valueChanged, this, Guarded([this](int points) { PointsChange(points); }));
}

void TPlotWindow::Receive(QByteArrayView block) {
  // A bucket of at most one second's lines, refilled with time.
  if (refilled_.isValid()) {
    // At 20000 lines a second, a gap of 10 ms adds 200 lines. The cap keeps a long silence from
    // saving up more than one second's worth. On the first block the timer is not yet valid and
    // allowance_ still has its full starting value.
    allowance_ =
        std::min<double>(kMaxLinesPerSecond, allowance_ + static_cast<double>(refilled_.nsecsElapsed()) /
                                                              1e9 * kMaxLinesPerSecond);
  }
  refilled_.start();
  std::vector<std::vector<TPlotValue>> samples;
  lines_.Feed(block, [this, &samples](QByteArrayView line) {
    // Skipped lines are counted before decoding and parsing, which are the work being limited. A
    // line that turns out to hold no values has still used up its share.
    if (allowance_ < 1) {
      ++skipped_;
      return;
    }
    allowance_ -= 1;
    std::vector<TPlotValue> values = ParsePlotLine(decode_(line));
    if (!values.empty()) {
      samples.push_back(std::move(values));
    }
  });
  if (!clock_.isValid()) {
    clock_.start();
  }
  // Seconds on clock_, which starts with the first block, so that block arrives at about 0.
  const double arrival = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
  const std::vector<double> times = BlockLineTimes(previous_, arrival, samples.size());
  // Moves on even when the block gave no samples, so the next block's times are worked out from
  // the arrival just before it.
  previous_ = arrival;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The first sample after the start or after clearing defines time 0. If it came at 12.5 s on
    // clock_, a sample at 13.0 s is stored as 0.5.
    if (!origin_) {
      origin_ = times[i];
    }
    data_.AddLine(samples[i], times[i] - *origin_);
  }
  if (!samples.empty()) {
    Changed();
  }
}

void TPlotWindow::Changed() {
  // A paused plot keeps its picture; the data goes on growing.
  if (!ActionPause->isChecked()) {
    dirty_ = true;
  }
}

// The order of steps matters. New series are added first so that the ranges cover them; the x
// range is settled before decimation, which depends on it; the y range comes from the decimated
// points; the axes move while the visible series are empty, and the points go in last.
void TPlotWindow::DrawFrame() {
  if (!dirty_) {
    return;
  }
  dirty_ = false;
  AddChartSeries();
  if (!manualX_ && !ActionPause->isChecked()) {
    AutoRangeX();
  }
  // One column per pixel of plot width, and at least one while the plot area has no width yet.
  const int columns = std::max(1, static_cast<int>(chart_->plotArea().width()));
  // Starting with low above high marks "no point found": if no visible point falls in the x range,
  // AutoRangeY sees low > high and keeps the old range.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  std::vector<QList<QPointF>> points(series_.size());
  for (std::size_t index = 0; index < series_.size(); ++index) {
    if (!series_[index]->isVisible()) {
      continue;
    }
    points[index] = DecimatePlot(data_.Series(index), axis_, xMin_, xMax_, columns);
    for (const QPointF& point : points[index]) {
      // Points outside the x range do not count here, so they cannot stretch the value axis.
      if (point.x() >= xMin_ && point.x() <= xMax_) {
        low = std::min(low, point.y());
        high = std::max(high, point.y());
      }
    }
  }
  if (!manualY_) {
    AutoRangeY(low, high);
  }
  // The chart lays out every series again whenever an axis moves: emptied first, the series cost nothing
  // there, and each is laid out once, with its new points.
  for (std::size_t index = 0; index < series_.size(); ++index) {
    if (series_[index]->isVisible()) {
      series_[index]->clear();
    }
  }
  xAxis_->setRange(xMin_, xMax_);
  yAxis_->setRange(yMin_, yMax_);
  // The message appears only when the count has grown since it was last shown, not on each frame.
  if (skipped_ != skippedShown_) {
    skippedShown_ = skipped_;
    statusBar()->showMessage(
        tr("数据行太快：每秒最多画 %1 行，已跳过 %2 行").arg(kMaxLinesPerSecond).arg(skipped_), 5000);
  }
  for (std::size_t index = 0; index < series_.size(); ++index) {
    if (series_[index]->isVisible()) {
      series_[index]->replace(points[index]);
    }
  }
  ++frames_;
}

// Keeps series_ parallel to data_: entry i of one belongs to series i of the other, and the
// handlers rely on that index. Series are only appended here, and ClearClick empties both sides
// together.
void TPlotWindow::AddChartSeries() {
  while (series_.size() < data_.Count()) {
    const std::size_t index = series_.size();
    auto* series = new QLineSeries();
    series->setName(data_.Series(index).Name());
    QPen pen(SeriesColour(index));
    pen.setWidth(2);
    series->setPen(pen);
    // A series must belong to the chart before axes can be attached to it, and its legend markers
    // exist only from then on. The chart also takes ownership, so series_ holds plain pointers.
    chart_->addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    series_.push_back(series);
    for (QLegendMarker* marker : chart_->legend()->markers(series)) {
      connect(marker, &QLegendMarker::clicked, this, Guarded([this, index] { ToggleSeries(index); }));
    }
  }
}

void TPlotWindow::ToggleSeries(std::size_t index) {
  QLineSeries* series = series_.at(index);
  const bool shown = !series->isVisible();
  series->setVisible(shown);
  for (QLegendMarker* marker : chart_->legend()->markers(series)) {
    // A hidden series keeps its entry, greyed, so that a click brings it back.
    marker->setVisible(true);
    QColor colour = SeriesColour(index);
    colour.setAlphaF(shown ? 1.0 : 0.25);
    marker->setBrush(colour);
    marker->setLabelBrush(shown ? palette().text() : QBrush(Qt::gray));
  }
  // Set directly and not through Changed, which does nothing while paused: a curve must also
  // appear or vanish in a frozen picture.
  dirty_ = true;
}

bool TPlotWindow::SeriesShown(std::size_t index) const {
  return index < series_.size() && series_[index]->isVisible();
}

QColor TPlotWindow::SeriesColour(std::size_t index) {
  // The colours repeat after the tenth series, so index 10 gets the colour of index 0.
  return QColor(kPalette[index % std::size(kPalette)]);
}

// The rectangle is in axis units, so top() is the lowest value shown and bottom() the highest.
QRectF TPlotWindow::Shown() const {
  return QRectF(QPointF(xMin_, yMin_), QPointF(xMax_, yMax_));
}

// Looks only at the first and last kept point of each visible series, which relies on x never
// falling within a series and keeps the cost independent of the number of points. Without a
// visible point the range stays as it was.
void TPlotWindow::AutoRangeX() {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (std::size_t index = 0; index < data_.Count(); ++index) {
    const TPlotSeries& series = data_.Series(index);
    if (series.Size() > 0 && SeriesShown(index)) {
      low = std::min(low, series[0].X(axis_));
      high = std::max(high, series[series.Size() - 1].X(axis_));
    }
  }
  if (low > high) {
    return;
  }
  // A single x would give an axis of zero width, so a lone point at 3 is shown in 2.5 to 3.5.
  if (low == high) {
    low -= 0.5;
    high += 0.5;
  }
  xMin_ = low;
  xMax_ = high;
}

void TPlotWindow::AutoRangeY(double low, double high) {
  if (low > high) {
    return;
  }
  // Values from 10 to 30 get a margin of 1 and are shown from 9 to 31. A flat curve has no height
  // to take a share of: at 100 it gets 5 on each side, and at 0 the minimum of 1, so the axis
  // never collapses.
  const double margin = low == high ? std::max(std::abs(low) * kYMargin, 1.0) : (high - low) * kYMargin;
  yMin_ = low - margin;
  yMax_ = high + margin;
}

void TPlotWindow::ZoomAt(QPointF at, double factor, Qt::Orientation orientation) {
  const QRectF area = chart_->plotArea();
  // Without a laid-out plot area the shares below would divide by zero.
  if (area.width() < 1 || area.height() < 1) {
    return;
  }
  const QPointF scene = view_->mapToScene(at.toPoint());
  if (orientation == Qt::Horizontal) {
    const double share = std::clamp((scene.x() - area.left()) / area.width(), 0.0, 1.0);
    // The value under the pointer stays where it is. With a range of 0 to 10, the pointer a
    // quarter of the way along and a factor of 0.8, the centre is 2.5 and the new range 0.5 to
    // 8.5, in which 2.5 is again a quarter of the way.
    const double centre = xMin_ + share * (xMax_ - xMin_);
    xMin_ = centre - (centre - xMin_) * factor;
    xMax_ = centre + (xMax_ - centre) * factor;
    manualX_ = true;
  } else {
    // Measured from the bottom, since scene y grows downwards while values grow upwards.
    const double share = std::clamp((area.bottom() - scene.y()) / area.height(), 0.0, 1.0);
    const double centre = yMin_ + share * (yMax_ - yMin_);
    yMin_ = centre - (centre - yMin_) * factor;
    yMax_ = centre + (yMax_ - centre) * factor;
    manualY_ = true;
  }
  // Runs PauseClick(true) if the plot was live, which leaves the manual flags alone. New data then
  // no longer asks for frames, so dirty_ has to be set here.
  ActionPause->setChecked(true);
  dirty_ = true;
}

void TPlotWindow::PanBy(QPointF pixels) {
  const QRectF area = chart_->plotArea();
  if (area.width() < 1 || area.height() < 1) {
    return;
  }
  // The curves follow the pointer: dragging 80 pixels to the right on a plot 800 wide showing 0 to
  // 10 moves the range to -1 to 9. The y step has the opposite sign because pixels count
  // downwards.
  const double dx = -pixels.x() / area.width() * (xMax_ - xMin_);
  const double dy = pixels.y() / area.height() * (yMax_ - yMin_);
  xMin_ += dx;
  xMax_ += dx;
  yMin_ += dy;
  yMax_ += dy;
  manualX_ = true;
  manualY_ = true;
  ActionPause->setChecked(true);
  dirty_ = true;
}

void TPlotWindow::PauseClick(bool paused) {
  if (!paused) {
    // Going on means following the data again.
    manualX_ = false;
    manualY_ = false;
  }
  // Data that came in during the pause did not set dirty_, so resuming has to ask for the frame
  // that shows it.
  dirty_ = true;
}

void TPlotWindow::ResetClick() {
  manualX_ = false;
  manualY_ = false;
  // Emits toggled, and so runs PauseClick, only if the plot was paused; the flags and dirty_ are
  // therefore set here as well.
  ActionPause->setChecked(false);
  dirty_ = true;
}

void TPlotWindow::ClearClick() {
  data_.Clear();
  // This deletes the series objects, so the pointers in series_ must go at once. The next names to
  // arrive start again at index 0, with the first colour.
  chart_->removeAllSeries();
  series_.clear();
  origin_.reset();
  xMin_ = 0;
  xMax_ = 1;
  yMin_ = 0;
  yMax_ = 1;
  dirty_ = true;
}

void TPlotWindow::TimeAxisClick(bool time) {
  axis_ = time ? TPlotAxis::Time : TPlotAxis::Sample;
  Remember(kTimeAxisKey, time);
  xAxis_->setTitleText(XTitle(axis_));
  // Ranges in the other unit mean nothing here.
  manualX_ = false;
  // Called here because DrawFrame does not fit the x range while paused, and the old range would
  // then be read in the wrong unit.
  AutoRangeX();
  dirty_ = true;
}

void TPlotWindow::PointsChange(int points) {
  data_.SetCapacity(static_cast<std::size_t>(points));
  Remember(kPointsKey, points);
  dirty_ = true;
}

void TPlotWindow::ExportPng(const QString& path) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Takes the view as it is on screen, at its current size. The PNG is encoded in memory first, so
  // the file is not opened until the bytes are ready.
  view_->grab().save(&buffer, "PNG");
  WriteFile(path, bytes);
}

void TPlotWindow::ExportCsv(const QString& path) const {
  // Works from data_ and not from the decimated points on the chart, so zoom and pause do not
  // affect the export.
  WriteFile(path, PlotCsv(data_));
}

void TPlotWindow::ExportPngClick() {
  const QString path = Dialogs().SaveFileName(this, tr("导出图片"), tr("波形.png"), tr("PNG 图片 (*.png)"));
  if (!path.isEmpty()) {
    ExportPng(path);
    // Reached only when the file was written, as ExportPng throws otherwise.
    statusBar()->showMessage(tr("已导出 ") + path);
  }
}

void TPlotWindow::ExportCsvClick() {
  const QString path = Dialogs().SaveFileName(this, tr("导出数据"), tr("波形.csv"), tr("CSV 文件 (*.csv)"));
  if (!path.isEmpty()) {
    ExportCsv(path);
    statusBar()->showMessage(tr("已导出 ") + path);
  }
}

void TPlotWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Blocks went by while the window was shut.
  lines_.Resync();
  // Forces a first frame, since the picture may be older than the data or the window's size.
  dirty_ = true;
  frameTimer_.start();
}

void TPlotWindow::hideEvent(QHideEvent* event) {
  // A hidden window draws nothing, while Receive can still add data; the next showEvent catches
  // up.
  frameTimer_.stop();
  QMainWindow::hideEvent(event);
}
