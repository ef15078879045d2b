// Finding text among a day's rows: received lines with automatic clearing off (up to the area's 256 MB
// cap), one of them, in the middle, holding the text looked for. 工具 → 查找 steps from that match round
// the whole text back to it, so every step reads all of it: the worst case. The step is read in slices
// between the window's other work: the figures are the time until the match is selected and the UI
// thread's worst stall meanwhile. Then counting every match, and a frame painted with a match marked in
// every row.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmFind.h"
#include "TFrmMain.h"
#include "TextSearch.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

namespace {

constexpr int kRepeats = 5;

double Milliseconds(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

void RunFind(TFrmMain& window, qint64 lines) {
  window.Memo1->Clear();
  window.cbRecHex->setChecked(false);
  window.cbAutoClean->setChecked(false);
  for (qint64 line = 0; line < lines; ++line) {
    const QByteArray block = "I (" + QByteArray::number(line * 37) +
                             ") sensor: t=" + QByteArray::number(20 + line % 17) +
                             " adc=" + QByteArray::number(line * 7919 % 4096) +
                             (line == lines / 2 ? " Watchdog-Reset"
                              : line % 10 == 0  ? " status OK, a longer line that wraps"
                                                : "");
    window.Comm1->OnReceiveData(window.Comm1, block.constData(), static_cast<std::uint16_t>(block.size()));
    if (line % 500 == 0) {
      QCoreApplication::processEvents();
    }
  }
  QCoreApplication::processEvents();
  const QByteArray name = "find among " + QByteArray::number(window.Memo1->DisplayedRows()) + " rows, " +
                          QByteArray::number(window.Memo1->Store().Bytes() >> 20) + " MB";
  // The match is the one line holding the needle (the oldest lines may have gone to stay within the cap).
  const auto onMatch = [&] {
    const TTextPos at = window.Memo1->SelectionStart();
    return window.Memo1->HasSelection() &&
           window.Memo1->Store().Paragraph(at.paragraph).contains(QStringLiteral("Watchdog-Reset"));
  };

  TFrmFind* find = window.FindWindow;
  find->Open();
  const struct {
    const char* measure;
    QString needle;
    bool caseSensitive;
    bool forward;
  } steps[] = {
      {"next, round the whole text, any case", QStringLiteral("watchdog-reset"), false, true},
      {"previous, round the whole text, any case", QStringLiteral("watchdog-reset"), false, false},
      {"next, round the whole text, exact case", QStringLiteral("Watchdog-Reset"), true, true},
      {"previous, round the whole text, exact case", QStringLiteral("Watchdog-Reset"), true, false},
  };
  for (const auto& step : steps) {
    find->cbCase->setChecked(step.caseSensitive);
    find->edFind->setText(step.needle);
    std::vector<double> ms;
    qint64 worstStall = 0;
    qint64 worstBusy = 0;
    bool found = true;
    for (int i = 0; i <= kRepeats; ++i) {
      TStallMeter stalls;
      stalls.Start();
      QElapsedTimer clock;
      clock.start();
      step.forward ? find->FindNext() : find->FindPrevious();
      while (find->Searching()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      }
      const double taken = Milliseconds(clock);
      QCoreApplication::processEvents();
      stalls.Stop();
      found = found && onMatch();
      if (i > 0) {  // the first one starts from the rows in sight at the end
        ms.push_back(taken);
        if (stalls.WorstMs() > worstStall) {
          worstStall = stalls.WorstMs();
          worstBusy = stalls.WorstBusyMs();
        }
      }
    }
    std::sort(ms.begin(), ms.end());
    PrintRow(name, step.measure,
             found ? Figure("%.0f ms (worst %.0f)", ms[ms.size() / 2], ms.back()) : QByteArray("not found"),
             "< 200 ms", found && ms.back() < 200);
    PrintRow(name, "  longest UI stall meanwhile", Figure("%lld ms (UI busy %lld)", worstStall, worstBusy),
             "<= 50 ms", worstStall <= 50);
  }
  // The count the window shows after a step, read in slices too.
  {
    find->cbCase->setChecked(false);
    find->edFind->setText(QStringLiteral("sensor"));
    TStallMeter stalls;
    stalls.Start();
    QElapsedTimer clock;
    clock.start();
    const bool counted =
        WaitFor([&] { return find->lbResult->text().startsWith(QStringLiteral("共")); }, 60000);
    stalls.Stop();
    PrintRow(
        name, "count shown by the find window",
        counted ? Figure("%.0f ms after typing (200 ms pause)", Milliseconds(clock)) : QByteArray("never"));
    PrintRow(name, "  longest UI stall meanwhile",
             Figure("%lld ms (UI busy %lld)", stalls.WorstMs(), stalls.WorstBusyMs()), "<= 50 ms",
             stalls.WorstMs() <= 50);
  }

  for (const bool caseSensitive : {false, true}) {
    QElapsedTimer clock;
    clock.start();
    const qint64 count = CountMatches(window.Memo1->Store(), u"sensor",
                                      caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    PrintRow(name, caseSensitive ? "count every match, exact case" : "count every match, any case",
             Figure("%.0f ms (%lld matches)", Milliseconds(clock), static_cast<long long>(count)));
  }

  // A frame with every row's match marked, against one with none.
  for (const QString& needle : {QString(), QStringLiteral("sensor")}) {
    find->edFind->setText(needle);
    std::vector<double> ms;
    for (int i = 0; i < 20; ++i) {
      QElapsedTimer clock;
      clock.start();
      window.Memo1->viewport()->repaint();
      ms.push_back(Milliseconds(clock));
    }
    std::sort(ms.begin(), ms.end());
    PrintRow(name, needle.isEmpty() ? "frame painted, nothing marked" : "frame painted, a match in every row",
             Figure("%.1f ms median", ms[ms.size() / 2]));
  }
  find->close();
}
