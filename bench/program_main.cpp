// The whole program under load: the real TFrmMain on the offscreen platform, its port opened with
// btnSwitch, fed by tavrel-vdev. Prints rows of one results table; bench/run runs each scenario in a fresh
// process so that memory figures do not carry over.
//
//   tavrel-bench-program [--header] SCENARIO [--size N] [--receive-limit-kb N] [--plot]
//     flood-text, flood-hex   a flood of N MB with auto-clean on (default 200)
//     flood-*-keep            the same with auto-clean off
//     flood-random-text, flood-chinese-utf8, flood-gbk-gb18030, flood-gbk-utf8
//                             text display of other bytes: random bytes (system encoding), Chinese in
//                             UTF-8, GBK read as GB18030 and as UTF-8; --text-mbps X: the plain-text
//                             figure of the same run, for the 70% target
//     flood-text-capture      text with capture to a file (text lines) on
//     flood-text-gap1         text with a 1 ms frame gap
//     flood-text-tcp          text through a loopback TCP port (socat serves the device); --text-mbps X:
//                             the plain-text figure of the same run, for the 90% target
//     flood-terminal          N MB of text (default 20) and seq 1 1000000, log view then terminal view
//     frames-gap1             N seconds of 8-byte frames every 2-4 ms with a 1 ms frame gap (default 20)
//     soak                    N MB with auto-clean on (default 1024)
//     soak-keep               the same with auto-clean off: the receive area's cap bounds it
//     find                    N lines with auto-clean off, then 工具 → 查找 (default 1000000)
//     append                  N lines with auto-clean off (default 1000000)
//     resize                  N lines with auto-clean off, then resizes and font changes (default 3000000)
//     send                    N MB of text and of hex text (default 1)
//     load                    an N MB send file, text and binary (default 100)
//     plot                    N seconds of 1,000 lines/s with 8 values, the plot window open (default 20)
//   --plot opens the plot window (工具 → 波形) before the scenario runs.
#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#include "Application.h"
#include "CaptureControl.h"
#include "ChoiceMenu.h"
#include "Dialogs.h"
#include "FrameGapMenu.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TextCodec.h"
#include "WaitFor.h"
#include "program_probes.h"
#include "program_scenarios.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Choices the scenarios make are not the user's: they go to a configuration folder of this run's own.
  const QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TApplication app(argc, argv);
  const QTemporaryDir captures;
  QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.removeAll(QStringLiteral("--header")) > 0) {
    PrintHeader();
  }
  auto option = [&](const QString& name) {
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toLongLong() : 0;
  };
  const qint64 size = option(QStringLiteral("--size"));
  const qint64 receiveLimitKb = option(QStringLiteral("--receive-limit-kb"));
  const QString scenario = arguments.value(0);
  Dialogs().MessageBox = [](QWidget*, QMessageBox::Icon, const QString&, const QString& text) {
    std::fprintf(stderr, "message box: %s\n", qPrintable(text));
  };

  TFrmMain window;
  window.show();
  WaitFor([&] { return window.isVisible(); });
  if (receiveLimitKb > 0) {
    window.Comm1->SetReceiveLimit(receiveLimitKb * 1024);
  }
  if (arguments.removeAll(QStringLiteral("--plot")) > 0) {
    window.findChild<QAction*>(QStringLiteral("ActionPlot"))->trigger();
    SetCaseNote(", plot open");
  }

  const qsizetype textAt = arguments.indexOf(QStringLiteral("--text-mbps"));
  const double textMbps = textAt >= 0 ? arguments.value(textAt + 1).toDouble() : 0;
  const struct {
    const char* scenario;
    const char* pattern;
    TEncoding encoding;
  } encoded[] = {
      {"flood-random-text", "random", TEncoding::System},
      {"flood-chinese-utf8", "chinese", TEncoding::Utf8},
      {"flood-gbk-gb18030", "gbk", TEncoding::Gb18030},
      {"flood-gbk-utf8", "gbk", TEncoding::Utf8},
  };
  for (const auto& e : encoded) {
    if (scenario == QLatin1String(e.scenario)) {
      RunFloodEncoded(window, size > 0 ? size : 200, QString::fromLatin1(e.pattern), e.encoding, textMbps);
      return 0;
    }
  }

  if (scenario == QStringLiteral("flood-terminal")) {
    RunFloodTerminal(window, size > 0 ? size : 20);
    return 0;
  }
  if (scenario == QStringLiteral("flood-text-tcp")) {
    RunFloodTcp(window, size > 0 ? size : 100, textMbps);
    return 0;
  }
  if (scenario.startsWith(QStringLiteral("flood-"))) {
    QByteArray variant;
    if (scenario.endsWith(QStringLiteral("-capture"))) {
      window.edPath->setText(captures.path() + u'/');
      window.Capture->Form->Select(static_cast<int>(TCaptureForm::TextLines));
      window.Capture->Start();
      variant = window.Capture->Active() ? ", capture to file" : ", capture FAILED to start";
    } else if (scenario.endsWith(QStringLiteral("-gap1"))) {
      window.FrameGap->Select(1);
      variant = ", 1 ms frame gap";
    }
    RunFlood(window, size > 0 ? size : 200, scenario.contains(QStringLiteral("hex")),
             !scenario.contains(QStringLiteral("-keep")), variant);
  } else if (scenario == QStringLiteral("frames-gap1")) {
    RunPacedFrames(window, size > 0 ? size : 20);
  } else if (scenario == QStringLiteral("soak")) {
    RunSoak(window, size > 0 ? size : 1024);
  } else if (scenario == QStringLiteral("soak-keep")) {
    RunSoak(window, size > 0 ? size : 1024, false);
  } else if (scenario == QStringLiteral("find")) {
    RunFind(window, size > 0 ? size : 1000000);
  } else if (scenario == QStringLiteral("resize")) {
    RunResize(window, size > 0 ? size : 3000000);
  } else if (scenario == QStringLiteral("append")) {
    RunAppend(window, size > 0 ? size : 1000000);
  } else if (scenario == QStringLiteral("send")) {
    RunSend(window, size > 0 ? size : 1);
  } else if (scenario == QStringLiteral("load")) {
    RunLoad(window, size > 0 ? size : 100);
  } else if (scenario == QStringLiteral("plot")) {
    RunPlot(window, size > 0 ? size : 20);
  } else if (!scenario.isEmpty()) {
    std::fprintf(stderr, "unknown scenario: %s\n", qPrintable(scenario));
    return 2;
  }
  return 0;
}
