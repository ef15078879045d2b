// Finding text among a day's rows: received lines with automatic clearing off, one of them, the oldest,
// holding the text looked for. 工具 → 查找 steps from that match round the whole text back to it, so every
// step reads all of it: the worst case. Then counting every match, and a frame painted with a match
// marked in every row.
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmFind.h"
#include "TFrmMain.h"
#include "TextSearch.h"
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
                             (line == 0        ? " Watchdog-Reset"
                              : line % 10 == 0 ? " status OK, a longer line that wraps"
                                               : "");
    window.Comm1->OnReceiveData(window.Comm1, block.constData(), static_cast<std::uint16_t>(block.size()));
    if (line % 500 == 0) {
      QCoreApplication::processEvents();
    }
  }
  QCoreApplication::processEvents();
  const QByteArray name = "find among " + QByteArray::number(window.Memo1->DisplayedRows()) + " rows";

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
    bool found = true;
    for (int i = 0; i <= kRepeats; ++i) {
      QElapsedTimer clock;
      clock.start();
      step.forward ? find->FindNext() : find->FindPrevious();
      const double taken = Milliseconds(clock);
      found = found && window.Memo1->SelectionStart().paragraph == 0 && window.Memo1->HasSelection();
      if (i > 0) {  // the first one starts from the rows in sight at the end
        ms.push_back(taken);
      }
    }
    std::sort(ms.begin(), ms.end());
    PrintRow(name, step.measure,
             found ? Figure("%.0f ms (worst %.0f)", ms[ms.size() / 2], ms.back()) : QByteArray("not found"),
             "< 200 ms", found && ms.back() < 200);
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
