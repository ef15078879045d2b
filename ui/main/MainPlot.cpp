// The plot window (工具 → 波形): made on first use; while it is open it gets every received block.
#include <QAction>
#include <QMenu>

#include "Application.h"
#include "PlotWindow.h"
#include "TFrmMain.h"

void TFrmMain::BindPlot() {
  QAction* plot = MenuTools->addAction(tr("波形(&W)"));
  plot->setObjectName(QStringLiteral("ActionPlot"));
  plot->setToolTip(tr("在单独的窗口中把收到的各行数值画成曲线"));
  connect(plot, &QAction::triggered, this, Guarded([this] {
            if (PlotWindow == nullptr) {
              PlotWindow = new TPlotWindow(this);
              PlotWindow->SetDecoder([this](QByteArrayView bytes) { return ReceivedText(bytes); });
              connect(this, &TFrmMain::PortOpening, PlotWindow, &TPlotWindow::StreamRestarted);
            }
            PlotWindow->show();
            PlotWindow->raise();
            PlotWindow->activateWindow();
          }));
}

void TFrmMain::ForwardToPlot(QByteArrayView block) {
  if (PlotWindow != nullptr && PlotWindow->isVisible()) {
    PlotWindow->Receive(block);
  }
}
