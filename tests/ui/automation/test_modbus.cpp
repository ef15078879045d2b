// The Modbus example script against a pymodbus RTU slave on a pseudo-terminal pair (socat): it reads the
// slave's two holding registers every second for five seconds, with the right values.
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "EncodingMenu.h"
#include "FlowControl.h"
#include "ScriptRunner.h"
#include "TFrmScript.h"
#include "TerminalFixture.h"

namespace {

// Debian's python, where python3-pymodbus lives.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Joins the window to a Modbus slave through two linked pseudo-terminals and lets the example
// script read from it. SetUp() must go in order: socat makes both ends, the slave opens one and
// reports ready, and only then does the window open the other.
class ModbusSlave : public TerminalTest {
 protected:
  void SetUp() override {
    // Skipping returns before the base SetUp(), so no window exists then; TearDown(), which still
    // runs, checks for that.
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty() ||
        QProcess::execute(kPython, {QStringLiteral("-c"), QStringLiteral("import pymodbus")}) != 0) {
      GTEST_SKIP() << "needs socat and python3-pymodbus";
    }
    TerminalTest::SetUp();
    const QString slaveSide = dir.filePath(QStringLiteral("slave"));
    const QString ourSide = dir.filePath(QStringLiteral("tavrel"));
    socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + slaveSide,
                                          QStringLiteral("pty,raw,echo=0,link=") + ourSide});
    // socat creates the links some time after it starts, and the slave cannot open its end before
    // then.
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(slaveSide) && QFile::exists(ourSide); }));
    slave.setProcessChannelMode(QProcess::MergedChannels);
    slave.start(kPython,
                {QStringLiteral(TAVREL_SOURCE_DIR "/tests/ui/automation/modbus_slave.py"), slaveSide});
    QByteArray said;
    ASSERT_TRUE(WaitFor(
        [&] {
          // Output is gathered over all reads, as "ready" may arrive in pieces; on failure it
          // shows what the slave said instead.
          said += slave.readAll();
          return said.contains("ready");
        },
        10000))
        << said.toStdString();
    // Bytes as they are, and no XON/XOFF in binary data.
    window->EncodingChoice->Choose(TEncoding::Latin1);
    window->FlowControl->Choose(TFlowChoice::None);
    window->ComboBox2->setEditText(QStringLiteral("9600"));
    window->ComboBox1->setEditText(ourSide);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
  }
  void TearDown() override {
    if (window) {
      TerminalTest::TearDown();
    }
    // The slave is stopped before socat, so its terminal does not vanish under it.
    for (QProcess* p : {&slave, &socat}) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }

  QTemporaryDir dir;
  QProcess socat;
  QProcess slave;
};

TEST_F(ModbusSlave, TheExampleScriptReadsTheRegistersEverySecond) {
  TFrmScript* form = window->ScriptWindow();
  ASSERT_TRUE(form->Load(QStringLiteral(TAVREL_SOURCE_DIR "/data/scripts/modbus.js")));
  QElapsedTimer clock;
  clock.start();
  form->btnRun->click();
  ASSERT_TRUE(window->Scripts->Running());
  ASSERT_TRUE(WaitFor([&] { return !window->Scripts->Running(); }, 30000));
  const QString log = form->edLog->toPlainText();
  EXPECT_EQ(log.count(QStringLiteral("registers: 1234, 5678")), 5) << log.toStdString();
  EXPECT_TRUE(log.endsWith(QStringLiteral("脚本运行完毕"))) << log.toStdString();
  // Five rounds a second apart.
  EXPECT_GE(clock.elapsed(), 4500);
}

}  // namespace
