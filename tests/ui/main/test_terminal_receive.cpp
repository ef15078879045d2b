// Receiving on the real window through a pseudo-terminal: text and hex lines, blank blocks and zero
// bytes, pause and resume, automatic clearing by rows shown, clearing and the counters.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "CaptureControl.h"

#include "TerminalFixture.h"

namespace {

class TerminalReceive : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open(pty);
  }
  TPty pty;
};

TEST_F(TerminalReceive, EachBlockBecomesAStampedLineInTextOrHex) {
  const struct {
    QByteArray block;
    bool hex;
    QString payload;
  } cases[] = {
      {"AB", false, "AB"},
      {"AB", true, "41 42"},
      {"  7 ", false, "  7 "},
      {QByteArray(1, '\0'), false, "00"},
      {QByteArray(1, '\0'), true, "00"},
      {" ", true, "20"},
      {QByteArray("A\0B", 3), false, QStringLiteral("A\u0000B")},
      {QByteArray("\0A", 2), false, QStringLiteral("\u0000A")},
      {QByteArray("\0A", 2), true, "00 41"},
  };
  qint64 counted = 0;
  for (const auto& c : cases) {
    window->cbRecHex->setChecked(c.hex);
    Receive(pty, c.block);
    counted += c.block.size();
    EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 收到】 ") + c.payload) << c.block.toHex(' ').constData();
  }
  EXPECT_EQ(window->RxCount, counted);
  EXPECT_EQ(window->edRx->text(), QStringLiteral("接收数据:%1").arg(counted));
  EXPECT_TRUE(window->Memo1->AtEnd());
}

// A zero byte is a character like the other control characters: shown as its picture, and the rest of
// the block is shown, saved and captured, the zero byte itself kept in the files.
TEST_F(TerminalReceive, AZeroByteShowsAsAPictureAndTheRestOfTheBlockIsKept) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  window->edPath->setText(folder.path() + u'/');
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_utf-8"))->trigger();
  window->Capture->Start();
  ASSERT_TRUE(window->Capture->Active());
  Receive(pty, QByteArray("before\0after", 12));
  EXPECT_TRUE(window->Memo1->VisibleRows().last().endsWith(QStringLiteral("收到】 before␀after")))
      << window->Memo1->VisibleRows().last().toStdString();
  window->Capture->Stop();
  window->Button8->click();
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_system"))->trigger();

  const QByteArray line =
      (Stamp() + QStringLiteral(" 收到】 ")).toUtf8() + QByteArray("before\0after\r\n", 14);
  QFile log(folder.filePath(QStringLiteral("Rec180808140905.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), line);
  QFile capture(folder.filePath(QStringLiteral("Cap180808140905.txt")));
  ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
  EXPECT_EQ(capture.readAll(), line);
}

// Under Latin-1 every byte but the line breaks comes back out of a saved log as it came.
TEST_F(TerminalReceive, Latin1KeepsEveryByteButTheLineBreaksInTheSavedLog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  window->edPath->setText(folder.path() + u'/');
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_latin-1"))->trigger();
  window->findChild<QAction*>(QStringLiteral("ActionFlow_none"))->trigger();  // 0x11 and 0x13 are data here
  QByteArray block;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') {
      block += static_cast<char>(b);
    }
  }
  Receive(pty, block);
  window->Button8->click();
  window->findChild<QAction*>(QStringLiteral("ActionEncoding_system"))->trigger();
  QFile log(folder.filePath(QStringLiteral("Rec180808140905.txt")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().endsWith(block + "\r\n"));
}

TEST_F(TerminalReceive, TheHexCheckBoxNamesTheModeItLeaves) {
  EXPECT_EQ(window->cbRecHex->text(), QStringLiteral("十六进制显示        "));
  window->cbRecHex->click();
  EXPECT_EQ(window->cbRecHex->text(), QStringLiteral("十六进制显示        "));
  window->cbRecHex->click();
  EXPECT_EQ(window->cbRecHex->text(), QStringLiteral("普通字符显示        "));
}

TEST_F(TerminalReceive, APausedDisplayCountsButDoesNotShow) {
  Receive(pty, "before");
  window->btnStopShow->click();
  EXPECT_EQ(window->btnStopShow->text(), QStringLiteral("继续显示"));
  Receive(pty, "hidden");
  EXPECT_EQ(window->Memo1->LineCount(), 1);
  window->btnStopShow->click();
  EXPECT_EQ(window->btnStopShow->text(), QStringLiteral("停止显示"));
  Receive(pty, "after");
  EXPECT_EQ(window->Memo1->LineCount(), 2);
  EXPECT_TRUE(LastLine().endsWith(QStringLiteral("收到】 after")));
  EXPECT_EQ(window->RxCount, 17);
}

TEST_F(TerminalReceive, AutoCleanEmptiesTheAreaOnceMoreThanFiftyRowsShow) {
  // Long lines wrap, so the area fills after fewer blocks than it has rows.
  const QByteArray block(400, 'W');
  Receive(pty, block);
  const qint64 rowsPerLine = window->Memo1->DisplayedRows();
  ASSERT_GT(rowsPerLine, 1);
  qint64 blocks = 1;
  while (window->Memo1->DisplayedRows() <= 50) {
    Receive(pty, block);
    ++blocks;
  }
  EXPECT_EQ(blocks, 50 / rowsPerLine + 1);
  EXPECT_EQ(window->Memo1->LineCount(), blocks);
  Receive(pty, "fresh");
  EXPECT_EQ(window->Memo1->LineCount(), 1);
  EXPECT_EQ(window->Memo1->Text(), Stamp() + QStringLiteral(" 收到】 fresh\r\n"));

  // Unchecked, the area keeps everything.
  window->cbAutoClean->setChecked(false);
  for (int i = 0; i < 60 / rowsPerLine + 1; ++i) {
    Receive(pty, block);
  }
  EXPECT_GT(window->Memo1->DisplayedRows(), 50);
  Receive(pty, "kept");
  EXPECT_GT(window->Memo1->LineCount(), 2);
}

TEST_F(TerminalReceive, ClearingTheAreaAndResettingTheCounters) {
  Receive(pty, "data");
  window->Button6->click();
  EXPECT_EQ(window->Memo1->Text(), QString());
  EXPECT_EQ(window->RxCount, 4);
  window->TxCount = 7;
  window->Button5->click();
  EXPECT_EQ(window->RxCount, 0);
  EXPECT_EQ(window->TxCount, 0);
  EXPECT_EQ(window->edRx->text(), QStringLiteral("接收数据:0"));
  EXPECT_EQ(window->edTx->text(), QStringLiteral("发送数据:0"));
}

}  // namespace
