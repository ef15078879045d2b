// tavrel-shot: renders the real main window (normally on Qt's offscreen platform) and saves its picture,
// so that a machine without a display still shows the program. When a virtual device is running, the
// window opens it first, lets a few lines arrive and sends one, so the picture shows real traffic.
//
//   tavrel-shot PNG [--port PATH] [--plot PLOT_PNG] [--tools]
// PATH defaults to the first virtual device in the port list. With --plot the plot window (工具 → 波形) is
// open while the lines arrive, and its picture is saved too once it has a few hundred samples (a device
// started with --wave gives it curves). --tools also shows the bench tools: capture running, a Modbus
// command sent from the quick-send list, whose window is pictured beside the main one.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "Application.h"
#include "CaptureControl.h"
#include "Dialogs.h"
#include "PlotWindow.h"
#include "ReceiveMemo.h"
#include "RuntimeFolder.h"
#include "StatusItem.h"
#include "TFrmMain.h"
#include "TFrmQuickSend.h"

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

// Capture on, a quick-send list with a Modbus command sent from it; the picture holds both windows.
QImage ShowTools(TFrmMain& window, const QString& captureFolder) {
  window.edPath->setText(captureFolder);
  window.Capture->Start();
  TFrmQuickSend* quick = window.QuickSend();
  TQuickList list;
  list.entries = {
      {QStringLiteral("版本"), QStringLiteral("AT+GMR"), false, TLineEnding::Cr, TChecksum::None},
      {QStringLiteral("读保持寄存器 0"), QStringLiteral("01 03 00 00 00 01"), true, TLineEnding::None,
       TChecksum::Crc16Modbus},
      {QStringLiteral("写单个寄存器"), QStringLiteral("01 06 00 01 00 17"), true, TLineEnding::None,
       TChecksum::Crc16Modbus},
      {QStringLiteral("复位"), QStringLiteral("ATZ"), false, TLineEnding::Cr, TChecksum::None},
  };
  quick->SetList(list);
  quick->resize(520, window.height());
  quick->show();
  quick->Table->setCurrentCell(1, 0);
  const int before = ReceivedLines(window.Memo1);
  quick->SendEntry(1);
  RunUntil([&] { return ReceivedLines(window.Memo1) > before; }, 3000);
  // The status bar shows the file's size as it last looked; let it look again.
  const QString status = window.Capture->Lamp->text();
  RunUntil([&] { return window.Capture->Lamp->text() != status; }, 2000);
  const QPixmap main = window.grab();
  const QPixmap tool = quick->grab();
  QImage both(main.width() + tool.width() + 8, std::max(main.height(), tool.height()), QImage::Format_RGB32);
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, main);
  painter.drawPixmap(main.width() + 8, 0, tool);
  return both;
}

}  // namespace

int main(int argc, char** argv) {
  // The choices and the list a picture is made with are not the user's.
  const QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TApplication app(argc, argv);
  const QTemporaryDir captures;
  QString png;
  QString port;
  QString plotPng;
  bool tools = false;
  const QStringList args = QCoreApplication::arguments().mid(1);
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--tools")) {
      tools = true;
    } else if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
      port = args[++i];
    } else if (args[i] == QLatin1String("--plot") && i + 1 < args.size()) {
      plotPng = args[++i];
    } else if (png.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
      png = args[i];
    } else {
      std::fputs("usage: tavrel-shot PNG [--port PATH] [--plot PLOT_PNG] [--tools]\n", stderr);
      return 2;
    }
  }
  if (png.isEmpty()) {
    std::fputs("usage: tavrel-shot PNG [--port PATH] [--plot PLOT_PNG] [--tools]\n", stderr);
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
  const QImage picture = tools ? ShowTools(window, captures.path() + u'/') : window.grab().toImage();
  if (!picture.save(png, "PNG")) {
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
