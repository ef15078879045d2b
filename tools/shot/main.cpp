// tavrel-shot: renders the real main window (normally on Qt's offscreen platform) and saves its picture,
// so that a machine without a display still shows the program. When a virtual device is running, the
// window opens it first, lets a few lines arrive and sends one, so the picture shows real traffic.
//
//   tavrel-shot PNG [--port PATH] [--plot PLOT_PNG]
// PATH defaults to the first virtual device in the port list. With --plot the plot window (工具 → 波形) is
// open while the lines arrive, and its picture is saved too once it has a few hundred samples (a device
// started with --wave gives it curves).
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <string>

#include "Application.h"
#include "Dialogs.h"
#include "PlotWindow.h"
#include "ReceiveMemo.h"
#include "RuntimeFolder.h"
#include "TFrmMain.h"

namespace {

// Runs the event loop until `done` holds or the time is up.
bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!done()) {
    if (deadline.hasExpired()) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

int VirtualPortIndex(const QComboBox* list, const QString& wanted) {
  if (!wanted.isEmpty()) {
    return list->findData(wanted);
  }
  const QString folder = QString::fromStdString(ports::RuntimeFolderPath()) + '/';
  for (int i = 0; i < list->count(); ++i) {
    if (list->itemData(i).toString().startsWith(folder)) {
      return i;
    }
  }
  return -1;
}

int ReceivedLines(const TReceiveMemo* memo) {
  return static_cast<int>(memo->Text().count(QStringLiteral(" 收到】")));
}

// Opens the port, waits for a few lines, sends a command and waits for its answer.
void ShowTraffic(TFrmMain& window, const QString& port) {
  if (!port.isEmpty()) {
    const int index = VirtualPortIndex(window.ComboBox1, port);
    if (index >= 0) {
      window.ComboBox1->setCurrentIndex(index);
    } else {
      window.ComboBox1->setEditText(port);
    }
  } else {
    const int index = VirtualPortIndex(window.ComboBox1, QString());
    if (index < 0) {
      return;
    }
    window.ComboBox1->setCurrentIndex(index);
  }
  window.btnSwitch->click();
  if (!window.PortOpen) {
    return;
  }
  RunUntil([&] { return ReceivedLines(window.Memo1) >= 3; }, 10000);
  const int before = ReceivedLines(window.Memo1);
  window.Memo2->setPlainText(QStringLiteral("AT+GMR\n"));
  window.btnSend->click();
  RunUntil([&] { return ReceivedLines(window.Memo1) >= before + 2; }, 3000);
}

}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  QString png;
  QString port;
  QString plotPng;
  const QStringList args = QCoreApplication::arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
      port = args[++i];
    } else if (args[i] == QLatin1String("--plot") && i + 1 < args.size()) {
      plotPng = args[++i];
    } else if (png.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
      png = args[i];
    } else {
      std::fputs("usage: tavrel-shot PNG [--port PATH] [--plot PLOT_PNG]\n", stderr);
      return 2;
    }
  }
  if (png.isEmpty()) {
    std::fputs("usage: tavrel-shot PNG [--port PATH] [--plot PLOT_PNG]\n", stderr);
    return 2;
  }
  // Nobody is there to close a message box: its text goes to stderr instead.
  Dialogs().MessageBox = [](QWidget*, QMessageBox::Icon, const QString& title, const QString& text) {
    QTextStream(stderr) << "tavrel-shot: " << title << ": " << text << Qt::endl;
  };
  TFrmMain window;
  window.show();
  QCoreApplication::processEvents();
  if (!plotPng.isEmpty()) {
    window.findChild<QAction*>(QStringLiteral("ActionPlot"))->trigger();
  }
  ShowTraffic(window, port);
  QCoreApplication::processEvents();
  if (!window.grab().save(png, "PNG")) {
    std::fprintf(stderr, "tavrel-shot: cannot write %s\n", qPrintable(png));
    return 1;
  }
  QTextStream(stdout) << png << Qt::endl;
  if (!plotPng.isEmpty()) {
    TPlotWindow* plot = window.PlotWindow;
    RunUntil([&] { return plot->Data().Samples() >= 400; }, 20000);
    plot->DrawFrame();
    QCoreApplication::processEvents();
    if (!plot->grab().save(plotPng, "PNG")) {
      std::fprintf(stderr, "tavrel-shot: cannot write %s\n", qPrintable(plotPng));
      return 1;
    }
    QTextStream(stdout) << plotPng << Qt::endl;
  }
  return 0;
}
