// The send box's keys: Ctrl+Enter sends what the box holds while Enter still breaks the line; Alt+Up and
// Alt+Down walk the last 100 sends (the text being typed comes back at the end of the walk), remembered
// for the next start; timed sends are not history.
#include <QSpinBox>
#include <QTimer>

#include "Preferences.h"
#include "SendBoxKeys.h"
#include "SendHistory.h"
#include "TerminalFixture.h"

namespace {

TEST(SendHistory, WalksOlderAndNewerAndGivesTheDraftBack) {
  TSendHistory history;
  EXPECT_FALSE(history.Older(QStringLiteral("typing")));
  EXPECT_FALSE(history.Newer(QStringLiteral("typing")));
  for (const char* sent : {"one", "two", "two", "", "three"}) {
    history.Sent(QString::fromLatin1(sent));
  }
  EXPECT_EQ(history.Entries(), (QStringList{"one", "two", "three"}))
      << "repeats and empty texts are not kept";
  // Up, up, up, up (stays at the oldest), down, down, down (the draft), down (nothing further).
  const struct {
    bool up;
    std::optional<QString> shown;
  } walk[] = {{true, "three"}, {true, "two"},    {true, "one"},     {true, std::nullopt},
              {false, "two"},  {false, "three"}, {false, "typing"}, {false, std::nullopt}};
  for (const auto& step : walk) {
    EXPECT_EQ(step.up ? history.Older(QStringLiteral("typing")) : history.Newer(QStringLiteral("ignored")),
              step.shown);
  }
  // A send ends the walk: the next step up starts at the newest again.
  history.Older(QStringLiteral("x"));
  history.Older(QStringLiteral("x"));
  history.Sent(QStringLiteral("four"));
  EXPECT_EQ(history.Older(QString()), QStringLiteral("four"));
}

TEST(SendHistory, KeepsTheLastHundred) {
  QStringList many;
  for (int i = 0; i < 150; ++i) {
    many.append(QString::number(i));
  }
  const TSendHistory loaded(many);
  ASSERT_EQ(loaded.Entries().size(), TSendHistory::kMost);
  EXPECT_EQ(loaded.Entries().first(), QStringLiteral("50"));
  TSendHistory history;
  for (const QString& text : many) {
    history.Sent(text);
  }
  EXPECT_EQ(history.Entries(), loaded.Entries());
}

class SendBoxKeys : public TerminalTest {
 protected:
  void SetUp() override {
    Remember(QStringLiteral("send/history"), QVariant());
    TerminalTest::SetUp();
    Open(pty);
  }
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->Memo2, static_cast<Qt::Key>(key), modifiers);
  }
  TPty pty;
};

TEST_F(SendBoxKeys, CtrlEnterSendsEnterBreaksTheLine) {
  window->Memo2->setFocus();
  window->Memo2->setPlainText(QStringLiteral("AT"));
  window->Memo2->moveCursor(QTextCursor::End);
  Press(Qt::Key_Return);
  EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("AT\n"));
  EXPECT_EQ(window->TxCount, 0);
  window->Memo2->setPlainText(QStringLiteral("AT+GMR"));
  for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
    Press(key, Qt::ControlModifier);
  }
  EXPECT_EQ(pty.Read(12), QByteArray("AT+GMRAT+GMR"));
  EXPECT_EQ(window->TxCount, 12);
  EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("AT+GMR")) << "the box keeps its text";
  // With the port closed the key sends nothing, as the button is greyed out.
  window->btnSwitch->click();
  Press(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(window->TxCount, 12);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SendBoxKeys, AltUpAndDownWalkTheSendsWhichAreRememberedButNotTheTimersTicks) {
  for (const char* text : {"first", "second", "third"}) {
    window->Memo2->setPlainText(QString::fromLatin1(text));
    window->btnSend->click();
  }
  EXPECT_EQ(pty.Read(16), QByteArray("firstsecondthird"));
  window->Memo2->setPlainText(QStringLiteral("draft"));
  const struct {
    int key;
    const char* shown;
  } walk[] = {{Qt::Key_Up, "third"},  {Qt::Key_Up, "second"},   {Qt::Key_Up, "first"},
              {Qt::Key_Up, "first"},  {Qt::Key_Down, "second"}, {Qt::Key_Down, "third"},
              {Qt::Key_Down, "draft"}};
  for (const auto& step : walk) {
    Press(step.key, Qt::AltModifier);
    EXPECT_EQ(window->Memo2->toPlainText(), QString::fromLatin1(step.shown));
  }
  // Timed sends of a text are not walked through.
  window->Memo2->setPlainText(QStringLiteral("tick"));
  window->SpinEdit1->setValue(20);
  window->cbAutoSend->setChecked(true);
  EXPECT_EQ(ReadWhileRunning(pty, 8), QByteArray("ticktick"));
  window->cbAutoSend->setChecked(false);
  EXPECT_EQ(window->SendBoxKeys->History().Entries(), (QStringList{"first", "second", "third"}));
  // The next start has them.
  window->btnSwitch->click();
  window.reset();
  window = std::make_unique<TFrmMain>();
  window->show();
  window->Memo2->setPlainText(QString());
  Press(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(window->Memo2->toPlainText(), QStringLiteral("third"));
}

}  // namespace
