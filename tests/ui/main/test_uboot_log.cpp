// A real board console in the log view: U-Boot on QEMU (qemu_arm), its serial line on a pseudo-terminal.
// QEMU starts halted and is released once the window has the port open (and the line raw), so nothing
// of the boot is lost. With stamps by line, the countdown is one row with its backspaces applied, a key
// sent stops it, and the saved text keeps the backspaces as they came.
#include <QRegularExpression>

#include "StampMenu.h"
#include "TerminalFixture.h"
#include "UBootQemu.h"

namespace {

class UBootLog : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (!TUBootQemu::Available()) {
      GTEST_SKIP() << "needs Debian's u-boot-qemu and qemu-system-arm";
    }
    QString said;
    path = board.Start(&said);
    ASSERT_FALSE(path.isEmpty()) << said.toStdString();
  }

  bool Continue() { return board.Continue(); }

  // Everything the area shows, its rows joined by line feeds.
  QString Shown() const {
    QStringList rows;
    const TReceiveStore& store = window->Memo1->Store();
    for (qint64 i = 0; i < store.ParagraphCount(); ++i) {
      rows.append(store.Paragraph(i).toString());
    }
    return rows.join(u'\n');
  }

  TUBootQemu board;
  QString path;
};

TEST_F(UBootLog, TheCountdownIsOneRowWithItsBackspacesAppliedAndAKeyStopsIt) {
  window->StampChoice->Select(TStampMenu::TForm::LineMillis);
  window->ComboBox1->setEditText(path);
  window->btnSwitch->click();
  ASSERT_TRUE(window->PortOpen);
  ASSERT_TRUE(Continue());
  ASSERT_TRUE(
      WaitFor([&] { return Shown().contains(QStringLiteral("Hit any key to stop autoboot:")); }, 60000))
      << Shown().toStdString();
  window->Memo2->setPlainText(QStringLiteral(" "));
  window->btnSend->click();
  ASSERT_TRUE(WaitFor([&] { return Shown().contains(QStringLiteral("收到】 => ")); }, 60000))
      << Shown().toStdString();

  const QStringList rows = Shown().split(u'\n');
  const QStringList countdown = rows.filter(QStringLiteral("Hit any key to stop autoboot"));
  ASSERT_EQ(countdown.size(), 1) << Shown().toStdString();
  EXPECT_FALSE(countdown.first().contains(QChar(u'\b')));
  EXPECT_TRUE(countdown.first().contains(QRegularExpression(QStringLiteral("autoboot: +\\d $"))))
      << countdown.first().toStdString();
  // The log keeps what U-Boot sent; its backspaces applied by hand give the row shown.
  const QStringList saved =
      window->Memo1->Text().split(QStringLiteral("\r\n")).filter(QStringLiteral("autoboot"));
  ASSERT_EQ(saved.size(), 1);
  QString applied;
  for (const QChar c : saved.first()) {
    if (c == u'\b') {
      applied.chop(1);
    } else {
      applied += c;
    }
  }
  EXPECT_EQ(applied, countdown.first());
}

}  // namespace
