// The bars around the window's body and the choices they remember across runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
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

// The program's last choices reach the file when it ends, though nobody waited for them.
TEST(Preferences, WhatWaitsIsWrittenWhenTheApplicationGoes) {
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TAVREL_PREFERENCES_CHILD"), folder.path());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PreferencesChild.*"),
                                                        QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForFinished(30000));
  ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  QSettings next(folder.path() + QStringLiteral("/tavrel/tavrel.conf"), QSettings::IniFormat);
  EXPECT_EQ(next.value(QStringLiteral("test/last")).toInt(), 1000);
}

// The program the test above runs: remembers a burst of values and ends at once.
TEST(PreferencesChild, DISABLED_RemembersAndEnds) {
  const QString folder = qEnvironmentVariable("TAVREL_PREFERENCES_CHILD");
  if (folder.isEmpty()) {
    GTEST_SKIP() << "run by Preferences.WhatWaitsIsWrittenWhenTheApplicationGoes";
  }
  qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
  for (int i = 1; i <= 1000; ++i) {
    Remember(QStringLiteral("test/last"), i);
  }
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
