// 设置 → 语言: the interface's language at the next start.
#include <QMenu>

#include "Language.h"
#include "TFrmMain.h"

void TFrmMain::BindLanguage() {
  MenuSettings->addSeparator();
  Language = new TLanguageMenu(MenuSettings, this);
}
