// The last session comes back at the next start: the port last opened with its baud rate, parity, data
// and stop bits, the window's place and size, and the auto-clean tick. A window made without being given
// them (and the program's window on a first run) starts in the first-run state.
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Preferences.h"
#include "TComm.h"
#include "TerminalFixture.h"

namespace {

class LastSession : public TerminalTest {
 protected:
  void SetUp() override {
    for (const char* key : {"port", "baud", "parity", "dataBits", "stopBits", "geometry", "autoClean"}) {
      Remember(QStringLiteral("last/") + QLatin1String(key), QVariant());
    }
    TerminalTest::SetUp();
  }

  struct TShown {
    QString port, baud, parity, dataBits, stopBits;
    bool autoClean;
    QSize size;
  };
  static TShown Shown(const TFrmMain& w) {
    return {ChosenPortOf(w),
            w.ComboBox2->currentText(),
            w.ComboBox3->currentText(),
            w.ComboBox4->currentText(),
            w.ComboBox5->currentText(),
            w.cbAutoClean->isChecked(),
            w.size()};
  }
  static QString ChosenPortOf(const TFrmMain& w) {
    const int index = w.ComboBox1->currentIndex();
    return index >= 0 && w.ComboBox1->currentText() == w.ComboBox1->itemText(index)
               ? w.ComboBox1->itemData(index).toString()
               : w.ComboBox1->currentText();
  }
  static void ExpectFirstRun(const TFrmMain& w, const TShown& first) {
    const TShown shown = Shown(w);
    EXPECT_EQ(shown.port, first.port);
    EXPECT_EQ(shown.baud, QStringLiteral("115200"));
    EXPECT_EQ(shown.parity, QStringLiteral("None"));
    EXPECT_EQ(shown.dataBits, QStringLiteral("8"));
    EXPECT_EQ(shown.stopBits, QStringLiteral("1"));
    EXPECT_TRUE(shown.autoClean);
    EXPECT_EQ(shown.size, first.size);
  }
};

TEST_F(LastSession, ThePortItsLineTheWindowAndAutoCleanComeBack) {
  const TShown first = Shown(*window);
  // An empty configuration gives the first-run state.
  window->RestoreLastSession();
  ExpectFirstRun(*window, first);

  TPty pty;
  window->ComboBox2->setEditText(QStringLiteral("921600"));
  window->ComboBox3->setCurrentIndex(2);  // Even
  window->ComboBox4->setCurrentIndex(2);  // 7
  window->ComboBox5->setCurrentIndex(2);  // 2
  Open(pty);
  window->btnSwitch->click();
  window->cbAutoClean->setChecked(false);
  window->resize(first.size + QSize(123, 77));
  window->move(40, 50);
  window->close();

  // A window made as the tests make it is not given them.
  TFrmMain plain;
  ExpectFirstRun(plain, first);
  // The program's next start is.
  TFrmMain next;
  next.RestoreLastSession();
  next.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
  const TShown shown = Shown(next);
  EXPECT_EQ(shown.port, pty.SlavePath());
  EXPECT_EQ(shown.baud, QStringLiteral("921600"));
  EXPECT_EQ(shown.parity, QStringLiteral("Even"));
  EXPECT_EQ(shown.dataBits, QStringLiteral("7"));
  EXPECT_EQ(shown.stopBits, QStringLiteral("2"));
  EXPECT_FALSE(shown.autoClean);
  EXPECT_EQ(shown.size, first.size + QSize(123, 77));
  EXPECT_EQ(next.pos(), QPoint(40, 50));
  // And opens what it shows.
  next.findChild<QPushButton*>(QStringLiteral("btnSwitch"))->click();
  ASSERT_TRUE(next.PortOpen);
  EXPECT_EQ(next.Comm1->CommName(), pty.SlavePath());
  EXPECT_EQ(next.Comm1->BaudRate(), 921600u);
  EXPECT_EQ(next.Comm1->Parity(), TParity::Even);
  EXPECT_EQ(next.Comm1->ByteSize(), TByteSize::_7);
  EXPECT_EQ(next.Comm1->StopBits(), TStopBits::_2);
  next.btnSwitch->click();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LastSession, APortThatIsGoneIsNotForcedOnTheBox) {
  // The port is opened through a link of its own: a freed /dev/pts number can come back at once for a
  // test running beside this one, a removed link cannot.
  QString gone;
  {
    TPty pty;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    gone = folder.filePath(QStringLiteral("ttyGone"));
    ASSERT_TRUE(QFile::link(pty.SlavePath(), gone));
    window->ComboBox1->setEditText(gone);
    window->btnSwitch->click();
    ASSERT_TRUE(window->PortOpen);
    window->btnSwitch->click();
  }
  ASSERT_FALSE(QFileInfo::exists(gone));
  TFrmMain next;
  const QString firstChoice = ChosenPortOf(next);
  next.RestoreLastSession();
  EXPECT_EQ(ChosenPortOf(next), firstChoice);
}

}  // namespace
