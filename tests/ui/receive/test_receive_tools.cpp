// The receive area's tools on the real window: the rows automatic clearing allows (设置 → 自动清空行数),
// the memory bound with automatic clearing off, and 工具 → 查找 while data keeps arriving.
#include <QAction>
#include <QLabel>
#include <QMenu>

#include "AutoCleanMenu.h"
#include "Preferences.h"
#include "ReceiveCap.h"
#include "TComm.h"
#include "TFrmFind.h"
#include "TerminalFixture.h"

namespace {

class ReceiveTools : public TerminalTest {
 protected:
  void TearDown() override {
    window->AutoClean->Select(TAutoCleanMenu::kDefaultRows);  // the next test starts as a new user would
    window->FindWindow->cbCase->setChecked(false);
    TerminalTest::TearDown();
  }

  // Hands a block to the window the way the component does.
  void Feed(const QString& text) {
    const QByteArray block = text.toUtf8();
    window->Comm1->OnReceiveData(window->Comm1, block.constData(), static_cast<std::uint16_t>(block.size()));
  }

  QString Line(const QString& payload) const { return Stamp() + QStringLiteral(" 收到】 ") + payload; }

  QString Selected() const { return window->Memo1->SelectedText(); }

  // Types into the find window's field and presses a key there.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->FindWindow->edFind, static_cast<Qt::Key>(key), modifiers);
  }

  bool RowInView(const QString& text) const {
    const QStringList rows = window->Memo1->VisibleRows();
    return std::any_of(rows.begin(), rows.end(), [&](const QString& row) { return row.contains(text); });
  }

  const QString note_ = QStringLiteral(" 提示】 接收区已满");
};

TEST_F(ReceiveTools, AutomaticClearingEmptiesAtTheChosenRowsAndTheChoiceIsRemembered) {
  EXPECT_TRUE(window->cbAutoClean->isChecked());
  EXPECT_EQ(window->AutoClean->Rows(), 50);
  auto* menu = window->findChild<QMenu*>(QStringLiteral("MenuAutoCleanRows"));
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  QAction* thousand = nullptr;
  for (QAction* action : menu->actions()) {
    captions << action->text();
    EXPECT_FALSE(action->toolTip().isEmpty());
    if (action->data().toInt() == 1000) {
      thousand = action;
    }
  }
  EXPECT_EQ(captions, (QStringList{"&1 50 行 (默认)", "&2 1,000 行", "&3 100,000 行", "&4 1,000,000 行"}));
  ASSERT_NE(thousand, nullptr);
  thousand->trigger();

  for (int i = 0; i < 1000; ++i) {
    Feed(QStringLiteral("line %1").arg(i));
  }
  EXPECT_EQ(window->Memo1->DisplayedRows(), 1000);  // far past 50, still kept
  Feed(QStringLiteral("one more"));
  EXPECT_EQ(window->Memo1->DisplayedRows(), 1001);
  Feed(QStringLiteral("first of the emptied area"));
  EXPECT_EQ(window->Memo1->Text(),
            Line(QStringLiteral("first of the emptied area")) + QStringLiteral("\r\n"));

  // Remembered for the next start, where the check box itself starts checked as always.
  QMenu settings;
  TAutoCleanMenu next(&settings);
  EXPECT_EQ(next.Rows(), 1000);
  window->cbAutoClean->setChecked(false);
  EXPECT_TRUE(TFrmMain().cbAutoClean->isChecked());
}

// With automatic clearing off the oldest rows go past the bound, and the area says so once until it is
// emptied; the rows left are whole lines and the view stays at the end.
TEST_F(ReceiveTools, TheAreaStaysWithinItsBoundAndSaysSoOnce) {
  // The README's figure, on a fresh window: 256 MB.
  EXPECT_EQ(window->ReceiveCap->Bytes(), qint64{256} * 1024 * 1024);
  constexpr qint64 kCap = 64 * 1024;
  window->cbAutoClean->setChecked(false);
  window->ReceiveCap->SetBytes(kCap);
  int n = 0;
  const auto fillUntilDropped = [&] {
    for (int i = 0; i < 100000 && window->Memo1->DroppedSinceClear() == 0; ++i) {
      Feed(QStringLiteral("reading %1 of the sensor").arg(n++));
    }
  };
  fillUntilDropped();
  ASSERT_GT(window->Memo1->DroppedSinceClear(), 0);
  EXPECT_EQ(
      LastLine().toStdString(),
      (Stamp() + note_ + QStringLiteral(" (64 kB)，最早的行开始删除；要保留全部数据，请用 工具 → 记录到文件"))
          .toStdString());
  for (int i = 0; i < 100; ++i) {
    Feed(QStringLiteral("reading %1 of the sensor").arg(n++));
  }
  EXPECT_EQ(window->Memo1->Text().count(note_), 1);
  for (int i = 0; i < 5000; ++i) {
    Feed(QStringLiteral("reading %1 of the sensor").arg(n++));
  }
  const QString text = window->Memo1->Text();
  EXPECT_EQ(text.count(note_), 0);  // it went with the oldest rows and was not said again
  EXPECT_LE(window->Memo1->Store().Bytes(), kCap);
  EXPECT_GE(window->Memo1->Store().Bytes(), kCap * 9 / 10);
  EXPECT_TRUE(text.startsWith(Stamp()));
  EXPECT_TRUE(
      text.endsWith(Line(QStringLiteral("reading %1 of the sensor").arg(n - 1)) + QStringLiteral("\r\n")));
  EXPECT_TRUE(window->Memo1->AtEnd());
  EXPECT_EQ(window->Memo1->DisplayedRows(), text.count(QStringLiteral("\r\n")));

  window->Button6->click();
  fillUntilDropped();
  EXPECT_EQ(window->Memo1->Text().count(note_), 1);
}

TEST_F(ReceiveTools, CtrlFFindsMarksAndStepsThroughMatchesBothWays) {
  window->cbAutoClean->setChecked(false);
  for (int i = 0; i < 1000; ++i) {
    Feed(i == 10 || i == 500 || i == 999 ? QStringLiteral("line %1 found Needle here").arg(i)
                                         : QStringLiteral("line %1").arg(i));
  }
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  TFrmFind* find = window->FindWindow;
  ASSERT_TRUE(WaitFor([&] { return find->isVisible(); }));
  ASSERT_TRUE(QTest::qWaitForWindowActive(find));
  QTest::keyClicks(find->edFind, QStringLiteral("needle"));

  // From the rows in sight (the end) to the match there, then round to the top.
  Press(Qt::Key_Return);
  EXPECT_EQ(Selected(), QStringLiteral("Needle"));
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 999);
  Press(Qt::Key_Return);
  EXPECT_EQ(window->Memo1->SelectionStart(), (TTextPos{10, Line(QStringLiteral("line 10 found ")).size()}));
  EXPECT_TRUE(RowInView(QStringLiteral("line 10 found Needle here")));
  EXPECT_TRUE(WaitFor([&] { return find->lbResult->text() == QStringLiteral("共 3 处，已回到开头"); }));
  // Every match in sight is marked, the selected one among them; rows without one are not.
  const std::vector<TReceiveMemo::TMark> marks = window->Memo1->MarksInView();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].paragraph, 10);
  EXPECT_EQ(marks[0].from, window->Memo1->SelectionStart().unit);
  EXPECT_EQ(marks[0].to - marks[0].from, 6u);

  QTest::keyClick(find->edFind, Qt::Key_F3);
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 500);
  EXPECT_TRUE(RowInView(QStringLiteral("line 500 found Needle here")));
  Press(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 10);
  QTest::keyClick(find->edFind, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 999);
  EXPECT_TRUE(WaitFor([&] { return find->lbResult->text() == QStringLiteral("共 3 处，已回到末尾"); }));

  // Case counts when asked to: nothing is found and the current match stays.
  find->cbCase->click();
  Press(Qt::Key_Return);
  EXPECT_EQ(find->lbResult->text(), QStringLiteral("未找到“needle”"));
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 999);
  EXPECT_TRUE(window->Memo1->MarksInView().empty());
  EXPECT_TRUE(Remembered(QStringLiteral("find/caseSensitive"), false));

  // F3 in the main window steps too; closing the find window takes the marks away.
  find->edFind->setText(QStringLiteral("Needle"));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F3);
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 10);
  EXPECT_FALSE(window->Memo1->MarksInView().empty());
  find->close();
  EXPECT_TRUE(window->Memo1->MarksInView().empty());
}

// The current match follows its text while the oldest rows go, and is let go with them or when the area is
// emptied; finding goes on from what is there.
TEST_F(ReceiveTools, FindingKeepsUpWithDroppedAndClearedRows) {
  window->cbAutoClean->setChecked(false);
  window->ReceiveCap->SetBytes(4 * 1024);
  TFrmFind* find = window->FindWindow;
  find->Open();
  find->edFind->setText(QStringLiteral("needle"));
  for (int i = 0; i < 30; ++i) {
    Feed(QStringLiteral("line %1%2").arg(i).arg(i == 25 ? QStringLiteral(" needle") : QString()));
  }
  find->FindNext();
  ASSERT_EQ(Selected(), QStringLiteral("needle"));
  const qint64 before = window->Memo1->SelectionStart().paragraph;
  const qint64 dropped = window->Memo1->DroppedSinceClear();
  for (int i = 0; i < 20; ++i) {
    Feed(QStringLiteral("more %1").arg(i));
  }
  ASSERT_GT(window->Memo1->DroppedSinceClear(), dropped);
  EXPECT_EQ(Selected(), QStringLiteral("needle"));
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph,
            before - (window->Memo1->DroppedSinceClear() - dropped));

  for (int i = 0; i < 500; ++i) {
    Feed(QStringLiteral("more %1").arg(i));
  }
  EXPECT_FALSE(window->Memo1->HasSelection());
  find->FindNext();
  EXPECT_EQ(find->lbResult->text(), QStringLiteral("未找到“needle”"));

  // Automatic clearing empties the area under the current match.
  window->ReceiveCap->SetBytes(TReceiveCap::kDefaultBytes);
  window->cbAutoClean->setChecked(true);
  window->Button6->click();
  for (int i = 0; i < 40; ++i) {
    Feed(QStringLiteral("row %1 needle").arg(i));
  }
  find->FindPrevious();
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, 39);
  for (int i = 0; i < 20; ++i) {
    Feed(QStringLiteral("after %1").arg(i));
  }
  EXPECT_LT(window->Memo1->LineCount(), 20);
  EXPECT_FALSE(window->Memo1->HasSelection());
  Feed(QStringLiteral("fresh needle"));
  find->FindNext();
  EXPECT_EQ(Selected(), QStringLiteral("needle"));
  EXPECT_EQ(window->Memo1->SelectionStart().paragraph, window->Memo1->Store().ParagraphCount() - 1);
}

// A text larger than one slice is searched a slice at a time between the window's other work: the step
// returns at once, says it is looking, and selects the match later; lines keep arriving meanwhile, and the
// oldest keep going, and the match found is still the right one.
TEST_F(ReceiveTools, ALargeAreaIsSearchedInSlicesWhileLinesArrive) {
  window->cbAutoClean->setChecked(false);
  TFrmFind* find = window->FindWindow;
  find->Open();
  find->edFind->setText(QStringLiteral("needle"));
  const QString filler(1000, u'.');
  const int lines = static_cast<int>(3 * TFrmFind::kSliceUnits / filler.size());
  for (int i = 0; i < lines; ++i) {
    window->Memo1->AppendLine(i == lines / 2 ? QStringLiteral("the needle") : filler);
  }
  // From the end, round to the middle: more than one slice.
  window->Memo1->Select({window->Memo1->Store().ParagraphCount() - 1, 0},
                        {window->Memo1->Store().ParagraphCount() - 1, 1});
  find->FindNext();
  EXPECT_TRUE(find->Searching());
  EXPECT_EQ(find->lbResult->text(), QStringLiteral("正在查找…"));
  // The window answers meanwhile: a line arrives, and the oldest go.
  Feed(QStringLiteral("arrived while looking"));
  window->ReceiveCap->SetBytes(window->Memo1->Store().Bytes() - 1000 * 1000);
  Feed(QStringLiteral("and another"));
  ASSERT_GT(window->Memo1->DroppedSinceClear(), 0);
  ASSERT_TRUE(WaitFor([&] { return Selected() == QStringLiteral("needle"); }, 20000));
  EXPECT_EQ(window->Memo1->Store().Paragraph(window->Memo1->SelectionStart().paragraph),
            QStringLiteral("the needle"));
  EXPECT_TRUE(WaitFor([&] { return find->lbResult->text() == QStringLiteral("共 1 处，已回到开头"); }, 20000))
      << find->lbResult->text().toStdString();
  // A new text to look for stops a search under way.
  find->FindNext();
  find->edFind->setText(QStringLiteral("zz"));
  EXPECT_FALSE(find->Searching());
}

// On a port: what a device sends through a pseudo-terminal stays within the bound (said once) and is found.
TEST_F(ReceiveTools, OnAPortTheBoundHoldsAndFindingWorksOnWhatArrives) {
  TPty pty;
  Open(pty);
  window->cbAutoClean->setChecked(false);
  window->ReceiveCap->SetBytes(4 * 1024);
  for (int block = 0; block < 5; ++block) {
    QByteArray lines;
    for (int i = 0; i < 20; ++i) {
      lines += QStringLiteral("reading %1-%2%3\r\n")
                   .arg(block)
                   .arg(i)
                   .arg(block == 4 && i == 15 ? QStringLiteral(" 温度超限") : QString())
                   .toUtf8();
    }
    Receive(pty, lines);
  }
  EXPECT_GT(window->Memo1->DroppedSinceClear(), 0);
  EXPECT_EQ(window->Memo1->Text().count(note_), 1);
  EXPECT_FALSE(window->Memo1->Text().contains(QStringLiteral("reading 0-0\r\n")));

  TFrmFind* find = window->FindWindow;
  find->Open();
  find->edFind->setText(QStringLiteral("超限"));
  find->FindNext();
  EXPECT_EQ(Selected(), QStringLiteral("超限"));
  EXPECT_TRUE(RowInView(QStringLiteral("reading 4-15 温度超限")));
}

}  // namespace
