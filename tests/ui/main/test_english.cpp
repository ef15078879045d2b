// The main window in English: every caption of the window's own controls fits its control at the window's
// fixed geometry, no Chinese is left in the window, its menus or its status bar, and the stamped lines
// of the receive area read in English too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>

#include "Language.h"
#include "TFrmMain.h"
#include "WidgetCaption.h"

namespace {

class EnglishWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(UseLanguage(TLanguage::English, {QStringLiteral(TAVREL_TRANSLATIONS_DIR)}))
        << "tavrel_en.qm is not in " << TAVREL_TRANSLATIONS_DIR;
    window = std::make_unique<TFrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    UseLanguage(TLanguage::Chinese);
  }

  template <class T = QWidget>
  T* Find(const QString& name) const {
    T* widget = window->findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }

  std::unique_ptr<TFrmMain> window;
};

QString Shown(const QString& caption) {
  QString text = caption;
  return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

int TextWidth(const QWidget* widget, const QString& text) {
  return widget->fontMetrics().horizontalAdvance(Shown(text));
}

// The width a caption needs inside its control: its text plus what the style puts around it.
int NeededWidth(QWidget* widget, const QString& text) {
  const QStyle* style = widget->style();
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) + TextWidth(box, text);
  }
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    return TextWidth(button, text) + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    // The title starts past the frame's corner and is framed by a gap on each side.
    return TextWidth(group, text) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, group) + 16;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    const QMargins margins = edit->textMargins();
    return TextWidth(edit, text) + margins.left() + margins.right() +
           2 * (style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) + 2);
  }
  return TextWidth(widget, text);
}

QString English(const char* chinese) {
  return QCoreApplication::translate("TFrmMain", chinese);
}

bool HasChinese(const QString& text) {
  static const QRegularExpression han(QStringLiteral("\\p{Han}"));
  return text.contains(han);
}

TEST_F(EnglishWindowTest, EveryCaptionFitsItsControl) {
  // The window's captioned controls with the room their caption has: a control's own width, or for a
  // label, up to the control right of it.
  const struct {
    const char* name;
    int room;  // 0: the control's width
  } controls[] = {
      {"GroupBox1", 0},
      {"Label3", 53 - 10},
      {"Label4", 53 - 10},
      {"Label5", 53 - 10},
      {"Label6", 53 - 10},
      {"Label7", 53 - 10},
      {"btnSwitch", 0},
      {"GroupBox2", 0},
      {"Button6", 0},
      {"btnStopShow", 0},
      {"edRx", 0},
      {"edTx", 0},
      {"Button5", 0},
      {"cbAutoClean", 0},
      {"Button8", 0},
      {"Button9", 0},
      {"BitBtn3", 0},
      {"BitBtn4", 0},
      {"GroupBox3", 0},
      {"CheckBox1", 0},
      {"cbRecHex", 0},
      {"GroupBox4", 0},
      {"cbAutoSend", 78 - 13},
      {"cbsendHex", 0},
      {"Label1", 78 - 13},
      {"Label2", 168 - 148},
      {"Button1", 0},
      {"btnSend", 0},
      {"Label8", 0},
      {"Button3", 0},
      {"edSendFile", 0},
      {"Button4", 0},
  };
  for (const auto& c : controls) {
    QWidget* widget = Find(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    const QString caption = CaptionOf(widget);
    EXPECT_FALSE(HasChinese(caption)) << c.name << ": " << caption.toStdString();
    const int room = c.room > 0 ? c.room : widget->width();
    EXPECT_LE(NeededWidth(widget, caption), room)
        << c.name << " cuts off \"" << caption.toStdString() << "\"";
  }

  // The captions the controls take later: the switch once open, the display switch and hex tick once
  // clicked, and the counters at the largest count a signed 32-bit counter holds.
  const struct {
    const char* name;
    const char* chinese;
  } later[] = {
      {"btnSwitch", "单击关闭"},
      {"btnStopShow", "停止显示"},
      {"btnStopShow", "继续显示"},
      {"cbRecHex", "普通字符显示        "},
  };
  for (const auto& l : later) {
    QWidget* widget = Find(QString::fromLatin1(l.name));
    ASSERT_NE(widget, nullptr);
    const QString caption = English(l.chinese);
    EXPECT_FALSE(HasChinese(caption)) << l.chinese;
    EXPECT_LE(NeededWidth(widget, caption), widget->width())
        << l.name << " cuts off \"" << caption.toStdString() << "\"";
  }
  window->RxCount = 2147483647;
  window->TxCount = 2147483647;
  window->ShowRxCount();
  window->ShowTxCount();
  for (QLineEdit* counter :
       {Find<QLineEdit>(QStringLiteral("edRx")), Find<QLineEdit>(QStringLiteral("edTx"))}) {
    EXPECT_LE(NeededWidth(counter, counter->text()), counter->width()) << counter->text().toStdString();
  }
}

TEST_F(EnglishWindowTest, ShortenedCaptionsGiveTheFullTextInTheirTooltip) {
  // Abbreviated to fit: the label or button says the rest when hovered.
  for (const char* name : {"Label6", "Label7", "Button9", "CheckBox1"}) {
    QWidget* widget = Find(QString::fromLatin1(name));
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->toolTip().isEmpty()) << name;
    EXPECT_FALSE(HasChinese(widget->toolTip())) << name << ": " << widget->toolTip().toStdString();
  }
}

// Every text in the window, its menus (with their submenus) and its status bar: none is left in Chinese
// but the name of the Chinese interface in 语言 itself.
void CollectMenu(const QMenu* menu, QStringList& texts) {
  texts << menu->title() << menu->menuAction()->toolTip();
  for (const QAction* action : menu->actions()) {
    if (action->menu() != nullptr) {
      CollectMenu(action->menu(), texts);
    } else if (!action->isSeparator() && action->data() != QStringLiteral("zh")) {
      texts << action->text() << action->toolTip();
    }
  }
}

TEST_F(EnglishWindowTest, NoChineseIsLeft) {
  QStringList texts{window->windowTitle()};
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (widget->objectName() == QStringLiteral("edPath")) {
      continue;  // a folder's name
    }
    texts << CaptionOf(widget) << widget->toolTip();
  }
  for (const QAction* action : window->findChild<QMenuBar*>()->actions()) {
    CollectMenu(action->menu(), texts);
  }
  QStringList chinese;
  for (const QString& text : texts) {
    if (HasChinese(text)) {
      chinese << text;
    }
  }
  EXPECT_TRUE(chinese.isEmpty()) << chinese.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Find<QPushButton>(QStringLiteral("btnSwitch"))->text(), QStringLiteral("Open"));
  EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edRx"))->text(), QStringLiteral("RX: 0"));
  // The encodings' keys are their names' first letters, as English menus have them.
  const QAction* system = window->findChild<QAction*>(QStringLiteral("ActionEncoding_system"));
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->text(), QStringLiteral("&System"));
}

}  // namespace
