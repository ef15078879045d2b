/*
 * Maps languages to stored codes, finds and installs the translation, and offers the choice in a
 * menu. UseLanguage changes the texts of the running process, while the menu only stores a code,
 * which RememberedLanguage reads back. Both rely on the codes of LanguageCode, which also name the
 * translation file.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTranslator>

#include "ChoiceMenu.h"
#include "Dialogs.h"
#include "Preferences.h"

namespace {

const QString kKey = QStringLiteral("ui/language");

// The one translator of the process, made on first use and owned by the application object.
QTranslator* Translator() {
  // The application object must exist before the first call, since it becomes the parent and is
  // not looked up again.
  static QTranslator* translator = new QTranslator(QCoreApplication::instance());
  return translator;
}

}  // namespace

QString LanguageCode(TLanguage language) {
  return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<TLanguage> LanguageFromCode(const QString& code) {
  // Searches through LanguageCode instead of repeating the words, so the two directions cannot
  // disagree. A new language must be added to this list.
  for (const TLanguage language : {TLanguage::Chinese, TLanguage::English}) {
    if (code == LanguageCode(language)) {
      return language;
    }
  }
  return std::nullopt;
}

TLanguage RememberedLanguage() {
  // A stored word that is no known code also gives Chinese.
  return LanguageFromCode(Remembered(kKey, LanguageCode(TLanguage::Chinese))).value_or(TLanguage::Chinese);
}

QStringList TranslationFolders() {
  const QDir program(QCoreApplication::applicationDirPath());
  // For a program in /opt/x/bin, cleanPath turns /opt/x/bin/../share into /opt/x/share.
  return {QDir::cleanPath(program.filePath(QStringLiteral("../share/tavrel/translations"))),
          program.filePath(QStringLiteral("translations")),
          QDir::cleanPath(program.filePath(QStringLiteral("../translations")))};
}

bool UseLanguage(TLanguage language, const QStringList& folders) {
  QTranslator* translator = Translator();
  // Taken out first in every case: for Chinese that is the whole job, and after a failed search no
  // earlier translation stays active.
  QCoreApplication::removeTranslator(translator);
  if (language == TLanguage::Chinese) {
    return true;
  }
  const QString name = QStringLiteral("tavrel_") + LanguageCode(language);
  for (const QString& folder : folders) {
    // load adds the .qm ending itself, and the first folder with a loadable file wins.
    if (translator->load(name, folder)) {
      return QCoreApplication::installTranslator(translator);
    }
  }
  return false;
}

TLanguageMenu::TLanguageMenu(QMenu* settingsMenu, QWidget* owner) : QObject(settingsMenu), owner_(owner) {
  QMenu* menu = settingsMenu->addMenu(tr("语言(&N)"));
  menu->setObjectName(QStringLiteral("MenuLanguage"));
  menu->menuAction()->setToolTip(tr("界面的语言，下次启动时生效"));
  // Each language under its own name, so that it can be found whichever one the menu is in.
  choices_ = new TChoiceMenu(
      menu, kKey,
      {{QStringLiteral("中文(&Z)"), QStringLiteral("中文界面"), LanguageCode(TLanguage::Chinese)},
       {QStringLiteral("&English"), QStringLiteral("English interface"), LanguageCode(TLanguage::English)}},
      LanguageCode(TLanguage::Chinese));
  // Changed comes only when the choice differs from the last one, so picking the ticked language
  // again shows no box.
  connect(choices_, &TChoiceMenu::Changed, this, [this](const QVariant& code) {
    // Said in both languages: whoever switched may not read the one the window is in.
    const QString text =
        LanguageFromCode(code.toString()) == TLanguage::English
            ? QStringLiteral("界面将在下次启动时改为英文。\nTavrel will be in English from its next start.")
            : QStringLiteral("界面将在下次启动时改为中文。\nTavrel will be in Chinese from its next start.");
    Dialogs().MessageBox(owner_, QMessageBox::Information, QStringLiteral("语言 / Language"), text);
  });
}

// The choice for the next start, which can differ from the language the windows show now.
TLanguage TLanguageMenu::Chosen() const {
  return LanguageFromCode(choices_->Value().toString()).value_or(TLanguage::Chinese);
}
