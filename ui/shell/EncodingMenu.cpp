/*
 * Offers the encodings of a fixed table in one menu, which the settings menu and a status bar item
 * share. Choose is the single way to change the choice, for clicks and for code. It updates
 * current_, stores the key, and lets Show bring the ticks and the status text into line before
 * Chosen goes out.
 */
#include "EncodingMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>

#include "Preferences.h"
#include "StatusItem.h"

namespace {

const QString kKey = QStringLiteral("text/encoding");

struct TEntry {
  TEncoding encoding;
  // One letter, placed after the caption as the menu key: "U" gives "(&U)".
  const char* mnemonic;
  // Only marked for translation in the table; the constructor looks it up with tr, whose context,
  // TEncodingMenu, must match the one in the marks.
  const char* toolTip;
};

// Captions come from TTextCodec; the menu adds a key and a word on what each is for.
constexpr TEntry kEntries[] = {
    {TEncoding::System, "S",
     QT_TRANSLATE_NOOP("TEncodingMenu", "本机语言环境的编码（Linux 上通常是 UTF-8）")},
    {TEncoding::Utf8, "U", "UTF-8"},
    {TEncoding::Gb18030, "G", QT_TRANSLATE_NOOP("TEncodingMenu", "简体中文：GB18030，也能读 GBK 和 GB2312")},
    {TEncoding::Big5, "B", QT_TRANSLATE_NOOP("TEncodingMenu", "繁体中文：Big5")},
    {TEncoding::Latin1, "L", QT_TRANSLATE_NOOP("TEncodingMenu", "每个字节一个字符，任何字节都原样保存")},
    {TEncoding::Auto, "A",
     QT_TRANSLATE_NOOP("TEncodingMenu", "每块数据：是有效的 UTF-8 就按 UTF-8，否则按 GB18030")},
};

}  // namespace

// A stored key that FromKey does not know falls back to System.
TEncodingMenu::TEncodingMenu(QMenu* settings, QStatusBar* bar, QObject* parent)
    : QObject(parent),
      current_(TTextCodec::FromKey(Remembered(kKey, TTextCodec::Key(TEncoding::System)))
                   .value_or(TEncoding::System)) {
  menu_ = settings->addMenu(tr("编码(&C)"));
  menu_->setObjectName(QStringLiteral("MenuEncoding"));
  menu_->setToolTipsVisible(true);
  menu_->menuAction()->setToolTip(tr("收发文字、载入发送文件和保存数据所用的编码"));
  group_ = new QActionGroup(menu_);
  for (const TEntry& entry : kEntries) {
    // A translation may put the key inside the name instead ("&System": each name's first letter), so the
    // key's %2 may be missing: replaced by hand, as arg() would warn.
    QAction* action = menu_->addAction(tr("%1(&%2)")
                                           .replace(QStringLiteral("%1"), TTextCodec::Caption(entry.encoding))
                                           .replace(QStringLiteral("%2"), QLatin1String(entry.mnemonic)));
    action->setObjectName(QStringLiteral("ActionEncoding_") + TTextCodec::Key(entry.encoding));
    action->setToolTip(tr(entry.toolTip));
    action->setCheckable(true);
    // Stored as an int, the form in which Show compares it with current_.
    action->setData(static_cast<int>(entry.encoding));
    group_->addAction(action);
    // triggered comes from the user's pick only, so the setChecked calls in Show do not lead back
    // into Choose.
    connect(action, &QAction::triggered, this, [this, encoding = entry.encoding] { Choose(encoding); });
  }
  item_ = new TStatusItem("StatusEncoding", QString(), tr("收发文字所用的编码，点击更改"), bar);
  item_->SetChoices(menu_);
  bar->addPermanentWidget(item_);
  Show();
}

// Chosen is emitted even when the encoding is the one already in use.
void TEncodingMenu::Choose(TEncoding encoding) {
  current_ = encoding;
  Remember(kKey, TTextCodec::Key(encoding));
  Show();
  emit Chosen(encoding);
}

void TEncodingMenu::Show() {
  for (QAction* action : group_->actions()) {
    action->setChecked(action->data().toInt() == static_cast<int>(current_));
  }
  item_->setText(tr("编码: ") + TTextCodec::Caption(current_));
}
