// The plot window on the offscreen platform: a picture of known data checked pixel by pixel, the mouse,
// the legend, the exports, and the main window feeding it received lines while it is open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "Dialogs.h"
#include "PlotView.h"
#include "PlotWindow.h"
#include "TerminalFixture.h"

namespace {

class PlotWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    savedDialogs_ = Dialogs();
    Dialogs().MessageBox = [this](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
      messages.append(text);
    };
    Dialogs().SaveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
      return saveAs;
    };
    plot = std::make_unique<TPlotWindow>();
    plot->resize(800, 520);
    plot->ActionTimeAxis->setChecked(false);
    plot->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get()));
    // Opened, it waits for a line break before it takes a line.
    plot->Receive("\r\n");
  }

  void TearDown() override {
    plot.reset();
    Dialogs() = savedDialogs_;
  }

  void Lines(const QByteArray& line, int count) {
    for (int n = 0; n < count; ++n) {
      plot->Receive(line);
    }
  }

  // The plot area as the view shows it, and how many of its pixels have exactly `colour` in the upper and
  // the lower half.
  struct TCount {
    int upper = 0;
    int lower = 0;
  };
  TCount Pixels(const QColor& colour) {
    plot->DrawFrame();
    const QImage image = plot->View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area =
        plot->View()->mapFromScene(plot->Chart()->plotArea()).boundingRect().adjusted(2, 2, -2, -2);
    TCount count;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (image.pixel(x, y) == colour.rgb()) {
          (y < area.center().y() ? count.upper : count.lower) += 1;
        }
      }
    }
    return count;
  }

  QPointF PlotCentre() const { return plot->View()->mapFromScene(plot->Chart()->plotArea().center()); }

  std::unique_ptr<TPlotWindow> plot;
  QStringList messages;
  QString saveAs;

 private:
  TDialogs savedDialogs_;
};

TEST_F(PlotWindowTest, PictureOfKnownDataInTheSeriesColours) {
  Lines("high=10 low=0\r\n", 50);
  ASSERT_EQ(plot->Data().Count(), 2u);
  const QColor high = TPlotWindow::SeriesColour(0);
  const QColor low = TPlotWindow::SeriesColour(1);
  ASSERT_NE(high, low);
  // The y axis scales itself: the high line near the top, the low one near the bottom, each across the width.
  const TCount highPixels = Pixels(high);
  const TCount lowPixels = Pixels(low);
  const int width = static_cast<int>(plot->Chart()->plotArea().width());
  EXPECT_GT(highPixels.upper, width);
  EXPECT_EQ(highPixels.lower, 0);
  EXPECT_EQ(lowPixels.upper, 0);
  EXPECT_GT(lowPixels.lower, width);
  EXPECT_GT(plot->Shown().top(), -1);
  EXPECT_LT(plot->Shown().bottom(), 11);
}

TEST_F(PlotWindowTest, LegendHidesAndShowsASeries) {
  Lines("high=10 low=0\r\n", 50);
  plot->DrawFrame();
  const QList<QLegendMarker*> markers = plot->Chart()->legend()->markers();
  ASSERT_EQ(markers.size(), 2);
  emit markers[0]->clicked();
  EXPECT_FALSE(plot->SeriesShown(0));
  // Still there, to bring it back.
  EXPECT_TRUE(WaitFor([&] { return markers[0]->isVisible(); }));
  const TCount hidden = Pixels(TPlotWindow::SeriesColour(0));
  EXPECT_EQ(hidden.upper + hidden.lower, 0);
  const TCount low = Pixels(TPlotWindow::SeriesColour(1));
  EXPECT_GT(low.upper + low.lower, 100);
  // The hidden series no longer holds the y axis up.
  EXPECT_LT(plot->Shown().bottom(), 10);
  emit markers[0]->clicked();
  EXPECT_TRUE(plot->SeriesShown(0));
  EXPECT_GT(Pixels(TPlotWindow::SeriesColour(0)).upper, 100);
}

TEST_F(PlotWindowTest, WheelZoomsDragPansResetFollowsAgain) {
  for (int n = 0; n < 100; ++n) {
    plot->Receive("v=" + QByteArray::number(n) + "\r\n");
  }
  plot->DrawFrame();
  EXPECT_EQ(plot->Shown().left(), 0);
  EXPECT_EQ(plot->Shown().right(), 99);

  QWidget* viewport = plot->View()->viewport();
  const QPointF centre = PlotCentre();
  QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  plot->DrawFrame();
  const QRectF zoomed = plot->Shown();
  EXPECT_NEAR(zoomed.width(), 99 * 0.8, 0.5);
  EXPECT_NEAR(zoomed.center().x(), 49.5, 1.0);
  EXPECT_TRUE(plot->ActionPause->isChecked());

  // Paused: new data is kept but the picture stays.
  for (int n = 100; n < 200; ++n) {
    plot->Receive("v=" + QByteArray::number(n) + "\r\n");
  }
  plot->DrawFrame();
  EXPECT_EQ(plot->Shown(), zoomed);
  EXPECT_EQ(plot->Data().Series(0).Size(), 200u);

  // Dragging to the right shows earlier samples.
  const QPointF to = centre + QPointF(100, 0);
  QMouseEvent press(QEvent::MouseButtonPress, centre, viewport->mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QApplication::sendEvent(viewport, &move);
  QApplication::sendEvent(viewport, &release);
  plot->DrawFrame();
  EXPECT_LT(plot->Shown().left(), zoomed.left() - 5);
  EXPECT_NEAR(plot->Shown().width(), zoomed.width(), 0.01);

  plot->ActionReset->trigger();
  plot->DrawFrame();
  EXPECT_FALSE(plot->ActionPause->isChecked());
  EXPECT_EQ(plot->Shown().left(), 0);
  EXPECT_EQ(plot->Shown().right(), 199);
}

TEST_F(PlotWindowTest, TimeAxisInSecondsSinceTheFirstSample) {
  plot->ActionTimeAxis->setChecked(true);
  Lines("a=1\r\n", 3);
  plot->DrawFrame();
  EXPECT_EQ(plot->Axis(), TPlotAxis::Time);
  EXPECT_GE(plot->Shown().left(), -0.5);
  EXPECT_LT(plot->Shown().right(), 60);
  plot->ActionClear->trigger();
  EXPECT_EQ(plot->Data().Count(), 0u);
}

// The lines of one block are spread evenly over the time since the block before, so a curve at 100
// lines per second is not drawn as steps and the CSV has a time of its own for every sample.
TEST_F(PlotWindowTest, TheLinesOfABlockAreSpreadSinceTheBlockBefore) {
  plot->Receive("a=0\n");
  QElapsedTimer since;
  since.start();
  ASSERT_TRUE(WaitFor([&] { return since.elapsed() >= 40; }));
  plot->Receive("a=1\na=2\na=3\na=4\n");
  ASSERT_EQ(plot->Data().Count(), 1u);
  const TPlotSeries& a = plot->Data().Series(0);
  ASSERT_EQ(a.Size(), 5u);
  EXPECT_EQ(a[0].time, 0.0);
  const double step = a[4].time / 4;
  EXPECT_GE(step, 0.040 / 4);
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_NEAR(a[i].time - a[i - 1].time, step, 1e-9) << i;
  }
}

TEST_F(PlotWindowTest, ExportsThePictureAndTheData) {
  Lines("t=23.5,h=41\r\n", 3);
  plot->DrawFrame();
  const QTemporaryDir folder;
  saveAs = folder.filePath(QStringLiteral("plot.csv"));
  plot->ActionExportCsv->trigger();
  QFile csv(saveAs);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll(), PlotCsv(plot->Data()));

  saveAs = folder.filePath(QStringLiteral("plot.png"));
  plot->ActionExportPng->trigger();
  const QImage png(saveAs);
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.size(), plot->View()->size());

  // A file that cannot be made is reported with its name and the reason.
  saveAs = folder.filePath(QStringLiteral("missing/plot.csv"));
  plot->ActionExportCsv->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot create file \"") + saveAs))
      << messages[0].toStdString();
  // Cancelled: nothing happens.
  saveAs.clear();
  plot->ActionExportPng->trigger();
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(PlotWindowTest, LinesFasterThanItTakesAreSkippedAndSaidSo) {
  QByteArray flood;
  for (int n = 0; n < 2 * TPlotWindow::kMaxLinesPerSecond; ++n) {
    flood += "v=" + QByteArray::number(n) + "\r\n";
  }
  plot->Receive(flood);
  const qint64 taken = plot->Data().Samples();
  EXPECT_GE(taken, TPlotWindow::kMaxLinesPerSecond);
  EXPECT_LT(taken, 2 * TPlotWindow::kMaxLinesPerSecond);
  EXPECT_EQ(taken + plot->Skipped(), 2 * TPlotWindow::kMaxLinesPerSecond);
  // The lines taken are the first ones, in order.
  EXPECT_EQ(plot->Data().Series(0)[static_cast<std::size_t>(taken - 1)].value,
            static_cast<double>(taken - 1));
  plot->DrawFrame();
  EXPECT_TRUE(plot->statusBar()->currentMessage().contains(QString::number(plot->Skipped())));
}

TEST(PlotWindow, SampleAxisFirstThenTheRememberedChoice) {
  {
    TPlotWindow first;
    EXPECT_EQ(first.Axis(), TPlotAxis::Sample);
    first.ActionTimeAxis->setChecked(true);
    first.PointsBox->setValue(5000);
  }
  TPlotWindow next;
  EXPECT_EQ(next.Axis(), TPlotAxis::Time);
  EXPECT_EQ(next.Data().Capacity(), 5000u);
  next.ActionTimeAxis->setChecked(false);
  next.PointsBox->setValue(static_cast<int>(TPlotData::kDefaultCapacity));
}

TEST_F(PlotWindowTest, EveryActionHasAMnemonicAndATip) {
  for (QAction* action : plot->findChildren<QAction*>()) {
    if (action->objectName().startsWith(QStringLiteral("Action"))) {
      EXPECT_TRUE(action->text().contains(u'&')) << action->objectName().toStdString();
      EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
    }
  }
}

using PlotInTheWindow = TerminalTest;

TEST_F(PlotInTheWindow, ToolsMenuOpensItAndItGetsReceivedLinesWhileOpen) {
  auto* action = window->findChild<QAction*>(QStringLiteral("ActionPlot"));
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QStringLiteral("波形(&W)"));
  EXPECT_TRUE(window->MenuTools->actions().contains(action));
  EXPECT_FALSE(action->toolTip().isEmpty());
  TPty pty;
  Open(pty);
  Receive(pty, "t=1\r\n");  // before the window exists: not plotted
  action->trigger();
  ASSERT_NE(window->PlotWindow, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->PlotWindow));
  EXPECT_TRUE(window->PlotWindow->isWindow());

  // It starts at the next line break: what comes before may be the end of a line it missed the start of.
  Receive(pty, "ignored 7\r\n");
  // A line split across two blocks is joined; the receive area shows both blocks as usual.
  Receive(pty, "t=2 h=4");
  Receive(pty, "0.5\r\n");
  Receive(pty, "1.5,-2\r\n");
  const TPlotData& data = window->PlotWindow->Data();
  ASSERT_EQ(data.Count(), 4u);
  EXPECT_EQ(data.Series(0).Name(), QStringLiteral("t"));
  EXPECT_EQ(data.Series(0)[0].value, 2);
  EXPECT_EQ(data.Series(1)[0].value, 40.5);
  EXPECT_EQ(data.Series(2).Name(), PlotColumnName(1));
  EXPECT_EQ(data.Series(3)[0].value, -2);
  EXPECT_TRUE(LastLine().contains(QStringLiteral("收到】 1.5,-2"))) << LastLine().toStdString();

  // Shut, it gets nothing; opened again, it goes on with the next whole line.
  window->PlotWindow->close();
  Receive(pty, "t=3\r\nt=");
  action->trigger();
  Receive(pty, "4\r\nt=5\r\n");
  ASSERT_EQ(data.Series(0).Size(), 2u);
  EXPECT_EQ(data.Series(0)[1].value, 5);
  EXPECT_EQ(data.Series(2).Size(), 1u);

  // Closed with half a line and opened again, the port's first bytes do not finish that line.
  Receive(pty, "t=");
  window->btnSwitch->click();
  ASSERT_FALSE(window->PortOpen);
  Open(pty);
  Receive(pty, "8\r\nt=9\r\n");
  ASSERT_EQ(data.Series(0).Size(), 3u);
  EXPECT_EQ(data.Series(0)[2].value, 9);
}

}  // namespace
