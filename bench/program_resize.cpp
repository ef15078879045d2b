// Laying the receive area out again with a full area: received lines with automatic clearing off up to
// the area's 256 MB cap, then the window resized back and forth and the area's font changed, as a user
// dragging the window's edge does. Each resize is handled at once for the rows in sight; the rest is
// counted in idle time. Then a paragraph of 20 million characters in sight, painted again and again.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <algorithm>
#include <vector>

#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

double Milliseconds(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void PrintTimes(const QByteArray& name, const char* measure, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  PrintRow(name, measure, Figure("%.1f ms (worst %.1f)", ms[ms.size() / 2], ms.back()), "<= 50 ms",
           ms.back() <= 50);
}

}  // namespace

void RunResize(TFrmMain& window, qint64 lines) {
  window.Memo1->Clear();
  window.cbRecHex->setChecked(false);
  window.cbAutoClean->setChecked(false);
  for (qint64 line = 0; line < lines; ++line) {
    const QByteArray block =
        "I (" + QByteArray::number(line * 37) + ") sensor: t=" + QByteArray::number(20 + line % 17) +
        " adc=" + QByteArray::number(line * 7919 % 4096) +
        (line % 10 == 0 ? " status OK, a longer line that wraps at most widths, 中文也有" : "");
    window.Comm1->OnReceiveData(window.Comm1, block.constData(), static_cast<std::uint16_t>(block.size()));
    if (line % 500 == 0) {
      QCoreApplication::processEvents();
    }
  }
  QCoreApplication::processEvents();
  const QByteArray name = "resize, " + QByteArray::number(window.Memo1->Store().ParagraphCount()) +
                          " lines, " + QByteArray::number(window.Memo1->Store().Bytes() >> 20) + " MB";

  // A drag of the window's edge: a resize event after another, each painted.
  const QSize start = window.size();
  std::vector<double> resizes;
  TStallMeter stalls;
  stalls.Start();
  for (int i = 0; i < 40; ++i) {
    QElapsedTimer clock;
    clock.start();
    window.resize(start + QSize((i % 20) * 7, (i % 20) * 3));
    window.Memo1->viewport()->repaint();
    resizes.push_back(Milliseconds(clock));
    QCoreApplication::processEvents();
  }
  PrintTimes(name, "one resize, laid out and painted", resizes);
  QElapsedTimer settle;
  settle.start();
  WaitFor([&] { return window.Memo1->LayoutSettled(); }, 120000);
  stalls.Stop();
  PrintRow(name, "every row counted again after", Figure("%.0f ms", Milliseconds(settle)));
  PrintRow(name, "longest UI stall through it all",
           Figure("%lld ms (UI busy %lld)", stalls.WorstMs(), stalls.WorstBusyMs()), "<= 50 ms",
           stalls.WorstMs() <= 50);

  // The font changed (a bigger size, then back).
  std::vector<double> fonts;
  for (const int pixels : {16, 12, 14, 12}) {
    QFont font = window.Memo1->font();
    font.setPixelSize(pixels);
    QElapsedTimer clock;
    clock.start();
    window.Memo1->setFont(font);
    window.Memo1->viewport()->repaint();
    fonts.push_back(Milliseconds(clock));
    QCoreApplication::processEvents();
  }
  PrintTimes(name, "font changed, laid out and painted", fonts);
  WaitFor([&] { return window.Memo1->LayoutSettled(); }, 120000);

  // A paragraph of 20 million characters in sight (a line of a huge send file echoed, say).
  window.Memo1->AppendLine(QString(20'000'000, u'x'));
  QCoreApplication::processEvents();
  std::vector<double> paints;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer clock;
    clock.start();
    window.Memo1->viewport()->repaint();
    paints.push_back(Milliseconds(clock));
  }
  PrintTimes(name, "paint, 20 M characters in sight", paints);
}
