// 设置 → 语言: the choice is remembered and takes effect for windows made afterwards (the next start), the
// box says so, and the translation is found or its absence reported.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <stdexcept>

#include "Application.h"
#include "Checksum.h"
#include "Language.h"
#include "LineEnding.h"
#include "NamedChoice.h"
#include "ReceiveLine.h"
#include "RecordedBoxes.h"
#include "SendText.h"
#include "StreamMatcher.h"
#include "TFrmMain.h"
#include "TextCodec.h"

namespace {

// Follows a language choice from the menu to the remembered setting, and from there through
// UseLanguage to the texts of windows, boxes and stamped lines. The remembered choice and the
// language in use are separate: triggering a menu entry changes the first, UseLanguage the second.
// Both outlive a single window, so tests that switch to English go back to Chinese before they
// end.
const QString kTranslations = QStringLiteral(TAVREL_TRANSLATIONS_DIR);

// Finds the entry by the code in its data, not by its caption, so the lookup works whichever
// language the window was made in. Null means that the menu or the entry is missing.
QAction* LanguageAction(const TFrmMain& window, const QString& code) {
  const QMenu* menu = window.findChild<QMenu*>(QStringLiteral("MenuLanguage"));
  if (menu == nullptr) {
    return nullptr;
  }
  for (QAction* action : menu->actions()) {
    if (action->data() == code) {
      return action;
    }
  }
  return nullptr;
}

// One button's caption stands for the language of the whole window.
QString SwitchCaption(const TFrmMain& window) {
  return window.findChild<QPushButton*>(QStringLiteral("btnSwitch"))->text();
}

TEST(Language, CodesBothWays) {
  // Codes match exactly: neither another case ("EN") nor a locale name ("zh_CN") is accepted.
  const struct {
    QString code;
    std::optional<TLanguage> language;
  } cases[] = {
      {"zh", TLanguage::Chinese}, {"en", TLanguage::English}, {"EN", std::nullopt},
      {"", std::nullopt},         {"fr", std::nullopt},       {"zh_CN", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageFromCode(c.code), c.language) << c.code.toStdString();
    // The way back exists only for accepted codes; an empty optional must not be dereferenced.
    if (c.language) {
      EXPECT_EQ(LanguageCode(*c.language), c.code);
    }
  }
}

TEST(Language, ChosenInTheMenuItTakesEffectAtTheNextStart) {
  // Stops here if another choice is already remembered, since the steps below start from Chinese.
  ASSERT_EQ(RememberedLanguage(), TLanguage::Chinese) << "a first run is Chinese";
  auto first = std::make_unique<TFrmMain>();
  QAction* english = LanguageAction(*first, QStringLiteral("en"));
  QAction* chinese = LanguageAction(*first, QStringLiteral("zh"));
  ASSERT_NE(english, nullptr);
  ASSERT_NE(chinese, nullptr);
  EXPECT_TRUE(chinese->isChecked());
  EXPECT_EQ(english->text(), QStringLiteral("&English")) << "each language under its own name";

  // Must exist before the first trigger and stays for the whole test, so the second choice brings
  // the count to 2.
  TRecordedBoxes boxes;
  english->trigger();
  EXPECT_EQ(RememberedLanguage(), TLanguage::English);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("next start"))) << boxes.texts[0].toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("下次启动"))) << boxes.texts[0].toStdString();
  EXPECT_EQ(SwitchCaption(*first), QStringLiteral("打开串口")) << "the running window keeps its texts";
  // The two action pointers belong to this window and are not used after it is gone.
  first.reset();

  // The next start, as the program makes it: the remembered language, then the window.
  ASSERT_TRUE(UseLanguage(RememberedLanguage(), {kTranslations}));
  // Made only after UseLanguage, because a window takes its texts when it is built.
  auto second = std::make_unique<TFrmMain>();
  EXPECT_EQ(SwitchCaption(*second), QStringLiteral("Open"));
  EXPECT_EQ(second->windowTitle(), QStringLiteral("Tavrel Serial Terminal"));
  EXPECT_TRUE(LanguageAction(*second, QStringLiteral("en"))->isChecked());

  // Only the remembered choice changes here; the third window is Chinese because UseLanguage runs
  // again before it is made.
  LanguageAction(*second, QStringLiteral("zh"))->trigger();
  EXPECT_EQ(RememberedLanguage(), TLanguage::Chinese);
  ASSERT_EQ(boxes.texts.size(), 2);
  second.reset();
  ASSERT_TRUE(UseLanguage(RememberedLanguage(), {kTranslations}));
  TFrmMain third;
  EXPECT_EQ(SwitchCaption(third), QStringLiteral("打开串口"));
  EXPECT_EQ(third.windowTitle(), QStringLiteral("Tavrel串口软件"));
}

TEST(Language, AMissingTranslationLeavesTheTextsChinese) {
  // A folder without any translation makes UseLanguage return false.
  const QTemporaryDir empty;
  EXPECT_FALSE(UseLanguage(TLanguage::English, {empty.path()}));
  TFrmMain window;
  EXPECT_EQ(SwitchCaption(window), QStringLiteral("打开串口"));
}

TEST(Language, EnglishReachesTheDefaultHandlersTitle) {
  ASSERT_TRUE(UseLanguage(TLanguage::English, {kTranslations}));
  const TDialogs saved = Dialogs();
  QString title;
  Dialogs().MessageBox = [&](QWidget*, QMessageBox::Icon, const QString& shown, const QString&) {
    title = shown;
  };
  // Called directly, without a guarded slot, so only the choice of title is tested.
  HandleException(std::runtime_error("Error opening serial port"));
  // Box function and language are both restored before the check.
  Dialogs() = saved;
  UseLanguage(TLanguage::Chinese);
  EXPECT_EQ(title, QStringLiteral("Tavrel Serial Terminal"));
}

TEST(Language, WordsOfSavedFilesStayAsTheyAreAndAreTranslatedWhereShown) {
  ASSERT_TRUE(UseLanguage(TLanguage::English, {kTranslations}));
  // A list exported in one language imports in the other: the files keep the Chinese words.
  EXPECT_EQ(LineEndingName(TLineEnding::None), QStringLiteral("无"));
  EXPECT_EQ(ChecksumName(TChecksum::None), QStringLiteral("无"));
  EXPECT_EQ(PatternKindName(TPatternKind::Text), QStringLiteral("文本"));
  // The fallback, CrLf, differs from the expected None, so this passes only if the saved word is
  // recognised.
  EXPECT_EQ(LineEndingFromName(QStringLiteral("无"), TLineEnding::CrLf), TLineEnding::None);
  EXPECT_EQ(ShownName(LineEndingName(TLineEnding::None)), QStringLiteral("None"));
  EXPECT_EQ(ShownName(PatternKindName(TPatternKind::Regex)), QStringLiteral("Regex"));
  // A name that reads the same in both languages comes back unchanged.
  EXPECT_EQ(ShownName(ChecksumName(TChecksum::Crc16Modbus)), ChecksumName(TChecksum::Crc16Modbus));
  // The stamped lines of the receive area, the log and the capture.
  TTextCodec codec(TEncoding::Utf8);
  // The stamp is passed without its closing bracket; the direction word and the bracket are added
  // after it.
  EXPECT_EQ(ReceiveLine(QStringLiteral("【2026-12-15 14:05:09"), "ok", false, codec),
            QStringLiteral("【2026-12-15 14:05:09 RX】 ok"));
  EXPECT_EQ(EchoLine(QStringLiteral("【2026-12-15 14:05:09"), QStringLiteral("AT")),
            QStringLiteral("【2026-12-15 14:05:09 TX】 AT"));
  // The same calls now give Chinese words, so the language is looked up at each call and not kept
  // from the first.
  UseLanguage(TLanguage::Chinese);
  EXPECT_EQ(ShownName(LineEndingName(TLineEnding::None)), QStringLiteral("无"));
  EXPECT_EQ(EchoLine(QStringLiteral("【2026-12-15 14:05:09"), QStringLiteral("AT")),
            QStringLiteral("【2026-12-15 14:05:09 发送】 AT"));
}

}  // namespace
