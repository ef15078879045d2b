// A day of logging with automatic clearing off: received lines go through the window's receive handler as
// the component delivers them, the window paints between batches, and each tenth is timed.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <numeric>
#include <vector>

#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "program_probes.h"
#include "program_scenarios.h"

void RunAppend(TFrmMain& window, qint64 lines) {
  window.Memo1->Clear();
  window.cbRecHex->setChecked(false);
  window.cbAutoClean->setChecked(false);
  // About one batch per painted frame at the rate a busy device logs.
  constexpr qint64 kBatch = 500;
  const qint64 tenth = std::max<qint64>(1, lines / 10);
  std::vector<double> seconds;
  QElapsedTimer clock;
  qint64 line = 0;
  for (int part = 0; part < 10; ++part) {
    clock.start();
    for (qint64 i = 0; i < tenth; ++i, ++line) {
      const QByteArray block =
          "I (" + QByteArray::number(line * 37) + ") sensor: t=" + QByteArray::number(20 + line % 17) +
          " adc=" + QByteArray::number(line * 7919 % 4096) +
          (line % 10 == 0 ? " status OK, a longer line that wraps in a narrow window" : "");
      window.Comm1->OnReceiveData(window.Comm1, block.constData(), static_cast<std::uint16_t>(block.size()));
      if (i % kBatch == 0) {
        QCoreApplication::processEvents();
      }
    }
    QCoreApplication::processEvents();
    seconds.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e9);
  }
  const QByteArray name = "append " + QByteArray::number(lines) + " lines, auto-clean off";
  const double ratio = seconds.back() / seconds.front();
  PrintRow(name, "first / last tenth", Figure("%.2f s / %.2f s", seconds.front(), seconds.back()));
  PrintRow(name, "last tenth / first tenth", Figure("x%.2f", ratio), "<= x1.5", ratio <= 1.5);
  const double total = std::accumulate(seconds.begin(), seconds.end(), 0.0);
  PrintRow(name, "lines per second", Figure("%.0f", static_cast<double>(line) / total));
  PrintRow(name, "rows shown / resident",
           QByteArray::number(window.Memo1->DisplayedRows()) + Figure(" / %.0f MB", ResidentMb()));
}
