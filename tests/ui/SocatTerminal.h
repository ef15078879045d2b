#pragma once
// A console program behind socat on a pseudo-terminal, its far side opened in the terminal view: the
// fixture of the bash and vttest tests.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "TerminalFixture.h"
#include "TerminalMenu.h"
#include "TerminalView.h"

class SocatTerminalTest : public TerminalTest {
 protected:
  // True when every program named is on the PATH (socat among them).
  static bool Have(const QStringList& programs) {
    for (const QString& program : programs) {
      if (QStandardPaths::findExecutable(program).isEmpty()) {
        return false;
      }
    }
    return true;
  }

  // Starts socat between a pseudo-terminal at home/tty (its options before the link) and `command`, then
  // opens that pseudo-terminal in the terminal view.
  void OpenBehindSocat(const QProcessEnvironment& environment, const QString& ptyOptions,
                       const QString& command) {
    const QString link = home.filePath(QStringLiteral("tty"));
    socat.setProcessEnvironment(environment);
    socat.setWorkingDirectory(home.path());
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("pty,raw,echo=0,") + ptyOptions + QStringLiteral("link=") + link, command});
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(link); }, 20000));
    window->TerminalChoice->ShowTerminal(true);
    window->ComboBox1->setEditText(link);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
  }

  void TearDown() override {
    if (window) {
      window->TerminalChoice->ShowTerminal(false);  // remembered: leave it as it was
    }
    TerminalTest::TearDown();
    if (socat.state() != QProcess::NotRunning) {
      socat.kill();
      socat.waitForFinished(10000);
    }
  }

  TTerminalView& View() { return *window->Terminal; }
  const TTerminalScreen& Screen() { return window->Terminal->Screen(); }

  QTemporaryDir home;  // the far program's home and working folder, and the link
  QProcess socat;
};
