#pragma once
// The interface's language: Chinese, the texts the code is written with, or English, the translation
// tavrel_en.qm built from translations/tavrel_en.ts. 设置 → 语言 remembers a choice for the next start
// (every window sets its texts once, when it is made); the command line's --lang overrides it for one run.

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QMenu;
class QWidget;
class TChoiceMenu;

enum class TLanguage { Chinese, English };

// "zh" and "en", the words of the command line and the settings file; an unknown word gives nothing.
QString LanguageCode(TLanguage language);
std::optional<TLanguage> LanguageFromCode(const QString& code);

// The remembered choice; Chinese until English is chosen.
TLanguage RememberedLanguage();

// Where tavrel_<code>.qm is looked for, first to last: the installed program's data folder
// (<prefix>/share/tavrel/translations), a translations folder beside the program (Windows), and the build
// tree's (build/translations, beside build/app).
QStringList TranslationFolders();

// Puts the texts of `language` in place for every window made from now on: English loads its translation,
// Chinese takes any loaded one away. False when the translation is in none of `folders` (the texts stay
// Chinese).
bool UseLanguage(TLanguage language, const QStringList& folders = TranslationFolders());

// 设置 → 语言: 中文 / English, each named in its own language, remembered. The running windows keep their
// texts; the box that a change brings up says so.
class TLanguageMenu : public QObject {
  Q_OBJECT
 public:
  TLanguageMenu(QMenu* settingsMenu, QWidget* owner);

  TLanguage Chosen() const;

 private:
  QWidget* owner_;
  TChoiceMenu* choices_ = nullptr;
};
