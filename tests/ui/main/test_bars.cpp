// The bars around the window's body and the choices they remember across runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "Preferences.h"
#include "TFrmMain.h"

namespace {

TEST(Bars, MenusInOrderEachReachableByKeyboard) {
  TFrmMain window;
  QStringList titles;
  for (QAction* action : window.MenuBar->actions()) {
    titles.append(action->text());
  }
  EXPECT_EQ(titles, QStringList({"设置(&S)", "发送(&E)", "工具(&T)", "帮助(&H)"}));
  EXPECT_FALSE(window.MenuBar->isNativeMenuBar());
  for (QAction* action : window.MenuHelp->actions()) {
    if (!action->isSeparator()) {
      EXPECT_TRUE(action->text().contains(u'&')) << action->text().toStdString();
      EXPECT_FALSE(action->toolTip().isEmpty()) << action->text().toStdString();
    }
  }
}

TEST(Bars, HelpExitClosesTheWindow) {
  TFrmMain window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* exit = window.findChild<QAction*>(QStringLiteral("ActionExit"));
  ASSERT_NE(exit, nullptr);
  exit->trigger();
  EXPECT_FALSE(window.isVisible());
}

TEST(Preferences, KeptInTheUsersConfigurationFolder) {
  Remember(QStringLiteral("test/number"), 42);
  FlushRemembered();
  const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       QStringLiteral("/tavrel/tavrel.conf");
  // Another reader of the file, as the next run would be, sees the value.
  QSettings next(file, QSettings::IniFormat);
  EXPECT_EQ(next.value(QStringLiteral("test/number")).toInt(), 42);
}

// The file is written behind the program's back; a burst of changes to one key ends with the last one there,
// and the program reads its own newest value at once.
TEST(Preferences, ABurstOfChangesEndsWithTheLastOnDisk) {
  const QString key = QStringLiteral("test/burst");
  for (int i = 1; i <= 500; ++i) {
    Remember(key, i);
    ASSERT_EQ(Remembered(key, 0), i);
  }
  Remember(QStringLiteral("test/gone"), 1);
  Remember(QStringLiteral("test/gone"), QVariant());
  FlushRemembered();
  QSettings next(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/tavrel/tavrel.conf"),
                 QSettings::IniFormat);
  EXPECT_EQ(next.value(key).toInt(), 500);
  EXPECT_FALSE(next.value(QStringLiteral("test/gone")).isValid());
  EXPECT_EQ(Remembered(QStringLiteral("test/gone"), 7), 7);
}

TEST(Preferences, StoredValuesAndFallbacks) {
  Remember(QStringLiteral("test/word"), QStringLiteral("abc"));
  Remember(QStringLiteral("test/flag"), true);
  Remember(QStringLiteral("test/count"), 7);
  EXPECT_EQ(Remembered(QStringLiteral("test/word"), QString()), QStringLiteral("abc"));
  EXPECT_TRUE(Remembered(QStringLiteral("test/flag"), false));
  EXPECT_EQ(Remembered(QStringLiteral("test/count"), 1), 7);
  EXPECT_EQ(Remembered(QStringLiteral("test/missing"), 5), 5);
  // A value that does not read as the wanted type (a hand-edited file) gives the fallback.
  EXPECT_EQ(Remembered(QStringLiteral("test/word"), 9), 9);
}

}  // namespace
