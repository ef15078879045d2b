// The quick-send list: its file, the window, sending one entry or all of them in order, once or looped.
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>

#include "QuickSendList.h"
#include "QuickSendSequence.h"
#include "TFrmQuickSend.h"
#include "TerminalFixture.h"

namespace {

// Later tests rely on these rows by index: 0 is plain text, 1 is hex with a CRC, 2 is text with a
// line break inside and a sum. The hex entry carries a CRLF ending on purpose, since hex entries
// must go without one. The short delay keeps whole runs quick.
TQuickList Sample() {
  TQuickList list;
  list.delayMs = 20;
  list.entries = {
      {QStringLiteral("复位"), QStringLiteral("AT"), false, TLineEnding::Cr, TChecksum::None},
      {QStringLiteral("读寄存器"), QStringLiteral("01 03 00 00 00 01"), true, TLineEnding::CrLf,
       TChecksum::Crc16Modbus},
      {QStringLiteral("两行"), QStringLiteral("a\nb"), false, TLineEnding::Lf, TChecksum::Sum8},
  };
  return list;
}

TEST(QuickSendList, JsonBothWays) {
  TQuickList many = Sample();
  // With the 500 entries added below, this list holds 503, alternating between hex and text; the
  // loop flag is set so that it is covered as well.
  many.loop = true;
  for (int i = 0; i < 500; ++i) {
    many.entries.append({QStringLiteral("n%1").arg(i), QStringLiteral("t%1").arg(i), i % 2 == 0,
                         TLineEnding::CrLf, TChecksum::Crc32});
  }
  for (const TQuickList& list : {TQuickList{}, Sample(), many}) {
    QString error;
    const auto back = QuickListFromJson(QuickListToJson(list), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, list);
  }
}

TEST(QuickSendList, FilesThatAreNoListAndFieldsThatAreMissing) {
  QString error;
  // The three refusals are JSON cut short, a top level that is an array, and an object without
  // "entries".
  EXPECT_FALSE(QuickListFromJson("{\"entries\": [", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QuickListFromJson("[1, 2]", &error));
  EXPECT_FALSE(QuickListFromJson("{\"names\": []}", &error));
  // Damage inside a valid list is repaired, not refused. The unknown ending becomes CRLF, missing
  // fields take their defaults, the bare 7 still yields an entry, so there are two, and the delay
  // of -5 is raised to 0.
  const auto sparse =
      QuickListFromJson(R"({"entries": [{"name": "x", "ending": "??"}, 7], "delayMs": -5})", &error);
  ASSERT_TRUE(sparse);
  ASSERT_EQ(sparse->entries.size(), 2);
  EXPECT_EQ(sparse->entries[0],
            (TQuickEntry{QStringLiteral("x"), QString(), false, TLineEnding::CrLf, TChecksum::None}));
  EXPECT_EQ(sparse->delayMs, 0);
  // An entry sends its ending after its last line too, then its checksum.
  EXPECT_EQ(EntryOptions(Sample().entries[0]), (TSendOptions{TLineEnding::Cr, true, TChecksum::None}));
}

TEST(QuickSendSequence, InOrderOnceOrRoundAndRoundUntilStoppedOrRefused) {
  std::vector<int> sent;
  // The send callback refuses once this many entries have gone; -1 matches no size, so nothing is
  // refused at first.
  int refuseAt = -1;
  TQuickSendSequence sequence(
      [&](int i) {
        if (static_cast<int>(sent.size()) == refuseAt) {
          return false;
        }
        sent.push_back(i);
        return true;
      },
      [] { return 3; });
  sequence.Start(1, false);
  ASSERT_TRUE(WaitFor([&] { return !sequence.Running(); }));
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2}));

  sent.clear();
  sequence.Start(1, true);
  // More than seven may have gone by the time the wait notices, so only the first seven are
  // compared below.
  ASSERT_TRUE(WaitFor([&] { return sent.size() >= 7; }));
  sequence.Stop();
  EXPECT_FALSE(sequence.Running());
  const std::vector<int> first(sent.begin(), sent.begin() + 7);
  EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));

  sent.clear();
  // Four entries go, 0, 1, 2, 0, and the fifth call returns false. A refusal ends the run even
  // though it is looped.
  refuseAt = 4;
  sequence.Start(1, true);
  ASSERT_TRUE(WaitFor([&] { return !sequence.Running(); }));
  EXPECT_EQ(sent, (std::vector<int>{0, 1, 2, 0}));

  // An empty list, looped or not, is done at once.
  TQuickSendSequence empty([&](int) { return true; }, [] { return 0; });
  empty.Start(0, true);
  // Checked without running the event loop: Start itself has to see that there is nothing to send,
  // or a looped empty list would go round for nothing.
  EXPECT_FALSE(empty.Running());
}

class QuickSendWindow : public TerminalTest {
 protected:
  void SetUp() override {
    // Constructing a quick-send window reads this file, so a list left by an earlier test has to
    // go before the base sets up.
    QFile::remove(QuickListPath());
    TerminalTest::SetUp();
    Open(pty);
    quick = window->QuickSend();
    quick->SetList(Sample());
  }
  void TearDown() override {
    // The base is torn down first, so that a list written while the windows go is removed as well.
    TerminalTest::TearDown();
    QFile::remove(QuickListPath());
  }

  TPty pty;
  // Borrowed from the main window and not deleted here; it is valid from SetUp until the base
  // tears down.
  TFrmQuickSend* quick = nullptr;
};

TEST_F(QuickSendWindow, OpensFromTheSendMenuWithEveryControlExplained) {
  window->ActionQuickSend->trigger();
  EXPECT_TRUE(quick->isVisible());
  EXPECT_EQ(quick->Table->rowCount(), 3);
  EXPECT_EQ(quick->Table->item(1, 4)->text(), QStringLiteral("CRC-16/MODBUS"));
  // Every button of the window's own (the table's corner button is Qt's).
  for (QAbstractButton* b : quick->findChildren<QAbstractButton*>()) {
    if (!b->objectName().isEmpty()) {
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
      // The ampersand marks the letter that reaches the button from the keyboard.
      EXPECT_TRUE(b->text().contains(u'&')) << b->objectName().toStdString();
    }
  }
}

TEST_F(QuickSendWindow, AnEntryGoesLikeTheSendButtonCountedAndEchoed) {
  const struct {
    int entry;
    QByteArray sent;
    const char* echo;
  } cases[] = {
      {0, "AT\r", "AT\r"},
      {1, QByteArray::fromHex("010300000001840A"), "01 03 00 00 00 01 84 0A"},
      {2, "a\nb\xCD\n", "a\nb[CD]\n"},
  };
  for (const auto& c : cases) {
    // The counter runs on through the cases, so each one is measured from its own start.
    const qint64 before = window->TxCount;
    quick->Table->setCurrentCell(c.entry, 0);
    quick->btnSend->click();
    EXPECT_EQ(pty.Read(c.sent.size()).toHex(' '), c.sent.toHex(' '));
    EXPECT_EQ(window->TxCount, before + c.sent.size());
    QString text = window->Memo1->Text();
    // Drops the CR LF that closes the memo's last line, so that the entry's own ending can be
    // compared.
    text.chop(2);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" 发送】 ") + QString::fromLatin1(c.echo)))
        << text.toStdString();
  }
  // The port closed: nothing goes, nothing is counted or echoed.
  window->btnSwitch->click();
  // With the port closed SendEntry must report false, which is also what ends a running sequence,
  // and the memo must not grow.
  const qint64 lines = window->Memo1->LineCount();
  EXPECT_FALSE(quick->SendEntry(0));
  EXPECT_EQ(window->Memo1->LineCount(), lines);
}

// Text turns into bytes in the window's encoding, and the checksum covers those bytes.
TEST_F(QuickSendWindow, AnEntryGoesInTheChosenEncodingChecksumOverItsBytes) {
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_gb18030"))->trigger();
  TQuickList list;
  list.entries = {
      {QStringLiteral("播放"), QStringLiteral("播放"), false, TLineEnding::None, TChecksum::Sum8}};
  quick->SetList(list);
  quick->Table->setCurrentCell(0, 0);
  quick->btnSend->click();
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_system"))->trigger();
  // 0xB2 + 0xA5 + 0xB7 + 0xC5 = 0x2D3
  EXPECT_EQ(pty.Read(5).toHex(' '), QByteArray("b2 a5 b7 c5 d3"));
  EXPECT_TRUE(LastLine().endsWith(QStringLiteral(" 发送】 播放[D3]"))) << LastLine().toStdString();
}

// The window shows what an entry puts on the line, in order; a hex entry has no line ending to choose.
TEST_F(QuickSendWindow, TheOrderOfAnEntrysPartsIsShownAndHexHasNoEnding) {
  quick->Table->setCurrentCell(1, 0);
  EXPECT_EQ(quick->lblOrder->text(), QStringLiteral("发送顺序：字节 → CRC-16/MODBUS（十六进制不加行尾）"));
  EXPECT_FALSE(quick->cbEnding->isEnabled());
  // The entry still stores CRLF; the table shows a dash because that ending has no effect on hex.
  EXPECT_EQ(quick->Table->item(1, 3)->text(), QStringLiteral("—"));
  quick->Table->setCurrentCell(2, 0);
  EXPECT_EQ(quick->lblOrder->text(), QStringLiteral("发送顺序：内容 → SUM8 → 行尾 LF"));
  EXPECT_TRUE(quick->cbEnding->isEnabled());
  // Switching the selected text entry to hex must disable the ending and rewrite the order line at
  // once, while its checksum stays.
  quick->cbHex->setChecked(true);
  EXPECT_FALSE(quick->cbEnding->isEnabled());
  EXPECT_EQ(quick->lblOrder->text(), QStringLiteral("发送顺序：字节 → SUM8（十六进制不加行尾）"));
}

TEST_F(QuickSendWindow, AllInOrderOnceOrLoopedUntilStopped) {
  quick->btnSendAll->click();
  // One full round is 3 + 8 + 5 = 16 bytes, so the looped run below is read as 32.
  const QByteArray once = QByteArray("AT\r") + QByteArray::fromHex("010300000001840A") + "a\nb\xCD\n";
  // The sequence goes on from the event loop, so the reading has to keep that loop running; a
  // blocking read would stall the sender it waits for.
  EXPECT_EQ(ReadWhileRunning(pty, once.size()), once);
  // The last byte can arrive before the sequence has finished, so its end is waited for and not
  // assumed.
  EXPECT_TRUE(WaitFor([&] { return !quick->SendingAll(); }));
  EXPECT_EQ(quick->btnSendAll->text(), QStringLiteral("全部发送(&L)"));

  quick->cbLoop->setChecked(true);
  quick->btnSendAll->click();
  // The same button starts and stops a run, and its caption tells which of the two a click will
  // do.
  EXPECT_EQ(quick->btnSendAll->text(), QStringLiteral("停止(&L)"));
  EXPECT_EQ(ReadWhileRunning(pty, once.size() * 2), once + once);
  quick->btnSendAll->click();
  EXPECT_FALSE(quick->SendingAll());
  // Closing the port ends a loop.
  quick->btnSendAll->click();
  // The closed port refuses the next entry, and the refusal ends the loop; that takes until the
  // next entry is due, so the check waits.
  window->btnSwitch->click();
  EXPECT_TRUE(WaitFor([&] { return !quick->SendingAll(); }));
}

// 全部发送's delay is the time between two entries: each of a table of delays is timed at the far side.
TEST_F(QuickSendWindow, AllInOrderKeepsTheChosenDelay) {
  TQuickList list;
  for (const char* text : {"1", "2", "3", "4", "5"}) {
    // Single bytes without ending or checksum, so that each byte arriving at the far side marks
    // one entry.
    list.entries.push_back(
        {QString::fromLatin1(text), QString::fromLatin1(text), false, TLineEnding::None, TChecksum::None});
  }
  quick->SetList(list);
  for (const int delay : {40, 150, 400}) {
    quick->seDelay->setValue(delay);
    quick->btnSendAll->click();
    const std::vector<qint64> at = ArrivalTimesWhileRunning(pty, 5);
    ASSERT_EQ(at.size(), 5u) << delay << " ms";
    const double gap = MeanGapMs(at);
    // Five arrivals give four gaps, and their mean is judged, so one late wake-up does not decide
    // the result. A delay of 40 ms may measure 32 to 80 ms, one of 400 ms 320 to 800 ms.
    EXPECT_GE(gap, 0.8 * delay) << delay << " ms";
    EXPECT_LE(gap, 2.0 * delay) << delay << " ms";
    // The next delay starts with a click on the same button, which would stop the run if it were
    // still going.
    EXPECT_TRUE(WaitFor([&] { return !quick->SendingAll(); }));
  }
}

// A loop nobody can see any more is not left running: closing the window stops it.
TEST_F(QuickSendWindow, ClosingTheWindowEndsALoop) {
  quick->show();
  quick->cbLoop->setChecked(true);
  quick->btnSendAll->click();
  ASSERT_TRUE(quick->SendingAll());
  quick->close();
  // No waiting here: the loop must have stopped by the time close() returns.
  EXPECT_FALSE(quick->SendingAll());
  EXPECT_EQ(quick->btnSendAll->text(), QStringLiteral("全部发送(&L)"));
}

TEST_F(QuickSendWindow, EditsAreKeptImportAndExport) {
  quick->Table->setCurrentCell(0, 0);
  quick->edName->setText(QStringLiteral("改名"));
  // QLineEdit emits textEdited for the user's typing but not for setText, so the signal is sent by
  // hand to make this count as an edit.
  emit quick->edName->textEdited(quick->edName->text());
  quick->btnAdd->click();
  EXPECT_EQ(quick->List().entries.size(), 4);
  quick->btnUp->click();  // the new one, selected, goes before the last
  // The added entry came fourth, at index 3, and moving up took it to index 2. Its default name
  // carries the number it was added as.
  EXPECT_EQ(quick->List().entries[2].name, QStringLiteral("指令 4"));
  EXPECT_TRUE(WaitFor([&] { return !quick->SavePending(); }));  // saved once the edits pause
  QString error;
  const auto kept = LoadQuickList(QuickListPath(), &error);
  ASSERT_TRUE(kept);
  EXPECT_EQ(*kept, quick->List());
  EXPECT_EQ(kept->entries[0].name, QStringLiteral("改名"));

  QTemporaryDir temp;
  const QString exported = temp.filePath(QStringLiteral("list.json"));
  ASSERT_TRUE(quick->Export(exported));
  // The list is emptied first, so the four entries found afterwards can only have come from the
  // import.
  quick->SetList(TQuickList{});
  ASSERT_TRUE(quick->Import(exported));
  EXPECT_EQ(quick->List(), *kept);
  EXPECT_EQ(quick->Table->rowCount(), 4);

  const QString broken = temp.filePath(QStringLiteral("broken.json"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{");
  file.close();
  // A failed import must leave the present list alone; that is checked after the message.
  EXPECT_FALSE(quick->Import(broken));
  ASSERT_FALSE(boxes.empty());
  EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("无法导入 ") + broken))
      << boxes.back().text.toStdString();
  EXPECT_EQ(quick->List(), *kept);
}

// Typing saves once the typing pauses, not at every key; a folder that refuses the file says so once.
TEST_F(QuickSendWindow, TypingIsSavedAfterAPauseAndARefusalIsSaidOnce) {
  // Puts the sample list on disk, so that the check right after the typing has a known old name to
  // find and a file to read.
  ASSERT_TRUE(quick->Export(QuickListPath()));
  quick->show();
  quick->Table->setCurrentCell(0, 0);
  quick->edName->setFocus();
  quick->edName->selectAll();
  QTest::keyClicks(quick->edName, QStringLiteral("reset"));
  QString error;
  // Read straight after the keys, before a pause could have passed, so the file must still hold
  // the old name.
  EXPECT_EQ(LoadQuickList(QuickListPath(), &error)->entries.value(0).name, QStringLiteral("复位"))
      << "not at every key";
  EXPECT_TRUE(WaitFor([&] {
    const auto kept = LoadQuickList(QuickListPath(), &error);
    return kept && kept->entries.value(0).name == QStringLiteral("reset");
  }));

  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  // /dev/null is not a folder, so creating anything below it fails whatever rights the test runs
  // with.
  qputenv("XDG_CONFIG_HOME", "/dev/null/config");  // a folder that cannot be made
  boxes.clear();
  QTest::keyClicks(quick->edName, QStringLiteral("abcdefghij"));
  EXPECT_TRUE(boxes.empty()) << boxes.size() << " boxes while typing";
  EXPECT_TRUE(WaitFor([&] { return boxes.size() == 1; }));
  // A second round of typing makes another save due, which fails as well; the count of boxes must
  // stay at one.
  QTest::keyClicks(quick->edName, QStringLiteral("klm"));
  quick->close();  // what is typed is saved at the latest when the window closes
  // Restored before the assertion below, which may leave the test early: TearDown asks for the
  // list's path again and must get the usual one.
  qputenv("XDG_CONFIG_HOME", config);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("无法保存 /dev/null/config/tavrel/quicksend.json")))
      << boxes[0].text.toStdString();
}

// A list file that cannot be read is kept beside the new one and the user is told once.
TEST_F(QuickSendWindow, ADamagedListIsKeptAsBadAndSaidOnce) {
  const QString bad = QuickListPath() + QStringLiteral(".bad");
  QFile::remove(bad);
  QDir().mkpath(QFileInfo(QuickListPath()).absolutePath());
  {
    // The inner scope closes the file, so its bytes are on disk before the new window reads them.
    QFile file(QuickListPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"entries\": [");
  }
  boxes.clear();
  // A second window, apart from the fixture's, because the list is read on construction. Its send
  // callback accepts whatever it gets and plays no part here.
  TFrmQuickSend fresh([](const TQuickEntry&) { return true; });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(bad)) << boxes[0].text.toStdString();
  EXPECT_TRUE(fresh.List().entries.isEmpty());
  fresh.btnAdd->click();
  // Closing writes the edit at once instead of after the pause, so the new file can be read below
  // without waiting.
  fresh.close();
  QFile kept(bad);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The damaged bytes are kept exactly as they were, so that the user can still rescue something
  // from them.
  EXPECT_EQ(kept.readAll(), QByteArray("{\"entries\": ["));
  QString error;
  const auto saved = LoadQuickList(QuickListPath(), &error);
  ASSERT_TRUE(saved) << error.toStdString();
  // The saved list holds the added entry alone, and saving it brought up no second box.
  EXPECT_EQ(saved->entries.size(), 1);
  EXPECT_EQ(boxes.size(), 1u);
  QFile::remove(bad);
}

TEST_F(QuickSendWindow, AnImportOverFourMegabytesIsRefused) {
  QTemporaryDir temp;
  const QString big = temp.filePath(QStringLiteral("big.json"));
  TQuickList list;
  for (int i = 0; i < 5; ++i) {
    list.entries.append(
        {QStringLiteral("n"), QString(1 << 20, u'x'), false, TLineEnding::CrLf, TChecksum::None});
  }
  QString error;
  // Saving a list of this size succeeds; the limit applies on import.
  ASSERT_TRUE(SaveQuickList(big, list, &error));
  boxes.clear();
  EXPECT_FALSE(quick->Import(big));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("4 MB"))) << boxes[0].text.toStdString();
  EXPECT_EQ(quick->List(), Sample());
}

}  // namespace
