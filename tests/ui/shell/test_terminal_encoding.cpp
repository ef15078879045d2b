// The 编码 choice through the real window and a pseudo-terminal: Chinese in GBK shown and saved as the
// same bytes, Chinese typed and sent as GBK, characters cut across blocks, and the choice in the menu and
// the status bar, remembered across runs.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "EncodingMenu.h"
#include "StatusItem.h"
#include "TerminalFixture.h"
#include "TextCodec.h"

namespace {

class TerminalEncoding : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open(pty);
  }
  void TearDown() override {
    Choose(QStringLiteral("system"));  // the next test starts from the default
    TerminalTest::TearDown();
  }

  // Picks an encoding the way the user does: its action in 设置 > 编码.
  void Choose(const QString& key) {
    auto* action = window->findChild<QAction*>(QStringLiteral("ActionEncoding_") + key);
    ASSERT_NE(action, nullptr) << key.toStdString();
    action->trigger();
  }

  static QByteArray Gbk(const QString& text) { return QStringEncoder("GB18030").encode(text); }

  TPty pty;
};

TEST_F(TerminalEncoding, GbkInIsShownAsChineseAndSavedAsTheSameBytes) {
  Choose(QStringLiteral("gb18030"));
  const QByteArray line = Gbk(QStringLiteral("温度=25℃ 正常"));
  ASSERT_EQ(line.size(), 14);
  Receive(pty, line);
  EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 收到】 温度=25℃ 正常"));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  window->edPath->setText(folder.path() + u'/');
  window->Button8->click();
  QFile log(folder.path() + QStringLiteral("/Rec180808140905.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray saved = log.readAll();
  // The whole area in GBK, the received bytes among it exactly as they came.
  EXPECT_EQ(saved, Gbk(Stamp() + QStringLiteral(" 收到】 ")) + line + "\r\n");
}

TEST_F(TerminalEncoding, ChineseTypedWithGb18030GoesOutAsGbk) {
  Choose(QStringLiteral("gb18030"));
  window->Memo2->setPlainText(QStringLiteral("设置温度\n"));
  window->btnSend->click();
  const QByteArray expected("\xC9\xE8\xD6\xC3\xCE\xC2\xB6\xC8\r\n");
  EXPECT_EQ(pty.Read(expected.size()), expected);
  EXPECT_EQ(window->TxCount, expected.size());
  EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 发送】 设置温度\r\n"));
}

// The echo shows what went out: a character the encoding cannot carry is the "?" that was sent.
TEST_F(TerminalEncoding, EchoShowsWhatTheEncodingCarries) {
  Choose(QStringLiteral("latin-1"));
  window->Memo2->setPlainText(QStringLiteral("é中"));
  window->btnSend->click();
  EXPECT_EQ(pty.Read(2), QByteArray("\xE9?"));
  EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 发送】 é?"));
}

// A character cut between two blocks is shown whole at the start of the second block's payload; the
// counter counts bytes as they came.
TEST_F(TerminalEncoding, CharacterCutAcrossBlocksIsShownWithTheSecond) {
  const struct {
    const char* key;
    QByteArray first;
    QByteArray second;
    QString payloads;
  } cases[] = {
      {"utf-8", "ok\xE4\xB8", "\xAD!", "ok|中!"},
      {"gb18030", "ok\xD6", "\xD0!", "ok|中!"},
      {"gb18030", "\x81\x30", "\x81\x30", "|\u0080"},
      {"auto", "\xE6\x96", "\x87", "|文"},
  };
  for (const auto& c : cases) {
    Choose(QString::fromLatin1(c.key));
    window->Button6->click();
    const qint64 before = window->RxCount;
    Receive(pty, c.first);
    Receive(pty, c.second);
    EXPECT_EQ(window->RxCount, before + c.first.size() + c.second.size());
    const QString tag = Stamp() + QStringLiteral(" 收到】 ");
    EXPECT_EQ(window->Memo1->Text(),
              tag + c.payloads.section(u'|', 0, 0) + "\r\n" + tag + c.payloads.section(u'|', 1) + "\r\n")
        << c.key;
  }
}

// A new opening of the port starts afresh: half a character from before is not glued to what comes next.
TEST_F(TerminalEncoding, NewOpeningForgetsAHalfCharacter) {
  Choose(QStringLiteral("utf-8"));
  Receive(pty, "\xE4\xB8");
  window->btnSwitch->click();
  window->btnSwitch->click();
  ASSERT_TRUE(window->PortOpen);
  Receive(pty,
          "\xAD"
          "A");
  EXPECT_EQ(LastLine(), Stamp() + QStringLiteral(" 收到】 \uFFFDA"));
}

TEST_F(TerminalEncoding, ChoiceInTheMenuAndTheStatusBarRememberedAcrossRuns) {
  auto* item = window->StatusBar->findChild<TStatusItem*>(QStringLiteral("StatusEncoding"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("编码: 系统"));
  EXPECT_FALSE(item->toolTip().isEmpty());
  auto* menu = window->MenuSettings->findChild<QMenu*>(QStringLiteral("MenuEncoding"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), QStringLiteral("编码(&C)"));
  EXPECT_EQ(item->menu(), menu);  // the status bar drops the same choices down
  QStringList captions;
  for (QAction* action : menu->actions()) {
    captions.append(action->text());
    EXPECT_FALSE(action->toolTip().isEmpty());
    EXPECT_EQ(action->isChecked(), action->objectName() == QStringLiteral("ActionEncoding_system"));
  }
  EXPECT_EQ(captions,
            QStringList({"系统(&S)", "UTF-8(&U)", "GB18030(&G)", "Big5(&B)", "Latin-1(&L)", "自动(&A)"}));

  Choose(QStringLiteral("big5"));
  EXPECT_EQ(item->text(), QStringLiteral("编码: Big5"));
  EXPECT_EQ(window->Codec->Encoding(), TEncoding::Big5);

  // The next run starts with it.
  window->btnSwitch->click();
  window = std::make_unique<TFrmMain>();
  EXPECT_EQ(window->Codec->Encoding(), TEncoding::Big5);
  EXPECT_EQ(window->StatusBar->findChild<TStatusItem*>(QStringLiteral("StatusEncoding"))->text(),
            QStringLiteral("编码: Big5"));
  EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("ActionEncoding_big5"))->isChecked());
}

}  // namespace
