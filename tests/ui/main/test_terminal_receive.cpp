// Receiving on the real window through a pseudo-terminal: text and hex lines, blank blocks and zero
// bytes, pause and resume, automatic clearing by rows shown, clearing and the counters.
#include <QLineEdit>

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
      {QByteArray("A\0B", 3), false, "A"},
      {QByteArray("\0A", 2), false, ""},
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
