// The main window right after start: its controls, their texts, states, look and order, and how the
// panels follow the window's size.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "Lamps.h"
#include "ReceiveMemo.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "WidgetCaption.h"

namespace {

// Gives each test a TFrmMain of its own, so counts, sizes and focus changed in one test do not
// reach the next. The window is shown and exposed before a test body runs, which the checks of
// isVisible() and of focus depend on: a child of a hidden window is reported as not visible
// whatever its own state.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<TFrmMain>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Searches the whole tree below the window, so a control nested in a group box is found by its
  // object name alone. A name that is missing, or belongs to a widget that is not a T, is recorded
  // as a failure and gives null; the test goes on, so the caller has to check the pointer before
  // use.
  template <class T = QWidget>
  T* Find(const char* name) const {
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  std::unique_ptr<TFrmMain> window;
};

// One row of the layout table. Geometry is relative to the parent widget, and for children of the
// window to its client area, so the bar heights do not enter the numbers.
struct Placed {
  const char* name;
  const char* parent;
  QRect geometry;  // an empty size: only the position is fixed (labels size themselves)
  // Null leaves the text out of the comparison, as for edPath, whose text depends on the home
  // directory. An empty string is not the same: it requires an empty caption.
  const char* text;
};

// At the opening size: client 761 x 406, the 29 px above the design height going to Panel1.
const Placed kLayout[] = {
    {"Panel1", "FrmMain", {0, 0, 761, 305}, ""},
    {"Panel3", "Panel1", {1, 1, 312, 303}, ""},
    {"GroupBox1", "Panel3", {4, 8, 140, 169}, "COM源设置"},
    {"Label3", "GroupBox1", {10, 20, 0, 0}, "COM口"},
    {"Label4", "GroupBox1", {10, 42, 0, 0}, "波特率   "},
    {"Label5", "GroupBox1", {10, 65, 0, 0}, "校验位   "},
    {"Label6", "GroupBox1", {10, 88, 0, 0}, "数据位   "},
    {"Label7", "GroupBox1", {10, 111, 0, 0}, "停止位   "},
    {"ComboBox1", "GroupBox1", {53, 16, 79, 21}, ""},
    {"ComboBox2", "GroupBox1", {53, 38, 79, 21}, ""},
    {"ComboBox3", "GroupBox1", {53, 61, 79, 21}, ""},
    {"ComboBox4", "GroupBox1", {53, 84, 79, 21}, ""},
    {"ComboBox5", "GroupBox1", {53, 107, 79, 21}, ""},
    {"ImageOff", "GroupBox1", {13, 129, 32, 32}, ""},
    {"ImageOn", "GroupBox1", {13, 129, 32, 32}, ""},
    {"btnSwitch", "GroupBox1", {53, 133, 79, 25}, "打开串口"},
    {"GroupBox2", "Panel3", {159, 8, 141, 209}, "数据区"},
    {"Button6", "GroupBox2", {12, 16, 120, 21}, "清空接收"},
    {"btnStopShow", "GroupBox2", {12, 38, 120, 21}, "暂停显示"},
    {"edRx", "GroupBox2", {12, 61, 120, 21}, "接收数据:0"},
    {"edTx", "GroupBox2", {12, 84, 120, 21}, "发送数据:0"},
    {"Button5", "GroupBox2", {12, 107, 120, 21}, "清零计数"},
    {"cbAutoClean", "GroupBox2", {12, 133, 120, 17}, "自动清空接收"},
    {"Button8", "GroupBox2", {11, 156, 60, 21}, "保存数据  "},
    {"Button9", "GroupBox2", {76, 156, 60, 21}, "更改路径   "},
    {"edPath", "GroupBox2", {10, 182, 127, 21}, nullptr},
    {"BitBtn3", "Panel3", {10, 184, 41, 25}, "退出"},
    {"BitBtn4", "Panel3", {59, 184, 79, 25}, "关于软件"},
    {"GroupBox3", "Panel3", {6, 214, 139, 44}, "发送区校检"},
    {"CheckBox1", "GroupBox3", {9, 17, 120, 17}, "关闭发送显示"},
    {"cbRecHex", "Panel3", {160, 236, 137, 17}, "十六进制显示        "},
    {"Memo1", "Panel1", {313, 1, 447, 303}, ""},
    {"Panel2", "FrmMain", {0, 305, 761, 101}, ""},
    {"Panel6", "Panel2", {1, 1, 312, 99}, ""},
    {"GroupBox4", "Panel6", {9, 5, 288, 88}, "发送区设置"},
    {"cbAutoSend", "GroupBox4", {13, 26, 81, 17}, "定时"},
    {"cbsendHex", "GroupBox4", {78, 26, 97, 17}, "十六进制   "},
    {"Label1", "GroupBox4", {13, 51, 0, 0}, "发送周期    "},
    {"Label2", "GroupBox4", {148, 50, 0, 0}, "ms"},
    {"SpinEdit1", "GroupBox4", {78, 46, 64, 22}, ""},
    {"Button1", "GroupBox4", {168, 30, 52, 36}, "清空"},
    {"btnSend", "GroupBox4", {230, 30, 52, 36}, "发送"},
    {"Panel5", "Panel2", {313, 1, 447, 99}, ""},
    {"Label8",
     "Panel5",
     {8, 3, 456, 13},
     "  注:选16进制后，自动从发送框取16进发送，16进制写如：12 34 FF 22 10                         "},
    {"Memo2", "Panel5", {9, 19, 441, 48}, ""},
    {"Button3", "Panel5", {8, 73, 105, 21}, "选择发送文件"},
    {"edSendFile", "Panel5", {125, 72, 364, 21}, "还没有选择文件"},
    {"Button4", "Panel5", {504, 73, 65, 21}, "打开文件"},
};

TEST_F(WindowTest, EveryControlInPlaceWithItsText) {
  for (const Placed& c : kLayout) {
    QWidget* widget = Find(c.name);
    if (widget == nullptr) {
      continue;
    }
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent)) << c.name;
    // The window's own children stand in the client area between the menu and the status bar.
    const QPoint origin = widget->parentWidget() == window.get() ? window->ClientRect().topLeft() : QPoint();
    // Takes the client area's offset off again: Panel2 lies at menu height + 305 in the window and
    // compares as 305. For deeper widgets origin is (0, 0) and the geometry stays as it is.
    const QRect geometry = widget->geometry().translated(-origin);
    // A QRect is empty when its width or height is below 1, so {10, 20, 0, 0} for Label3 fixes the
    // point (10, 20) and leaves the size open.
    if (c.geometry.isEmpty()) {
      EXPECT_EQ(geometry.topLeft(), c.geometry.topLeft()) << c.name;
    } else {
      EXPECT_EQ(geometry, c.geometry) << c.name;
    }
    if (c.text != nullptr) {
      EXPECT_EQ(CaptionOf(widget), QString::fromUtf8(c.text)) << c.name;
    }
  }
  EXPECT_EQ(window->edPath->text(), QDir::homePath() + QStringLiteral("/COMRec/"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrel串口软件"));
  EXPECT_EQ(window->pos(), QPoint(274, 140));
}

// The client area opens at 761 x 406 and cannot shrink below 611 x 406; the bars add exactly their
// heights, above and below it.
TEST_F(WindowTest, SizeOpensAtMinimumHeightAndCannotShrink) {
  const int bars = window->MenuBar->height() + window->StatusBar->height();
  // A bar of height 0 would let the sums below hold without proving that it has a place in the
  // window.
  EXPECT_GT(window->MenuBar->height(), 0);
  EXPECT_GT(window->StatusBar->height(), 0);
  EXPECT_EQ(window->BarsSize(), QSize(0, bars));
  EXPECT_EQ(window->size(), QSize(761, 406 + bars));
  EXPECT_EQ(window->ClientRect(), QRect(0, window->MenuBar->height(), 761, 406));
  EXPECT_EQ(window->minimumSize(), QSize(611, 406 + bars));
  // Qt holds resize() to the minimum size, so 100 x 100 ends at 611 wide and 406 + bars high.
  window->resize(100, 100);
  EXPECT_EQ(window->size(), QSize(611, 406 + bars));
  EXPECT_EQ(window->MenuBar->geometry(), QRect(0, 0, 611, window->MenuBar->height()));
  EXPECT_EQ(window->StatusBar->geometry(),
            QRect(0, window->MenuBar->height() + 406, 611, window->StatusBar->height()));
}

// Panel2 keeps its height at the bottom, Panel1 and Memo1 take the rest, Memo2 grows with the width
// and keeps its right edge 3 px beyond Panel5's.
TEST_F(WindowTest, PanelsFollowTheWindowSize) {
  // Expected rectangles for one client size. With width w and height h they follow from fixed
  // margins: Memo1 is w - 314 by h - 103, Panel2 starts at h - 101, and Memo2 is w - 320 wide. For
  // 1200 x 700 that gives 886 by 597, 599 and 880.
  struct Case {
    QSize client;
    QRect memo1, panel2, panel5, memo2;
  };
  const Case cases[] = {
      {{611, 406}, {313, 1, 297, 303}, {0, 305, 611, 101}, {313, 1, 297, 99}, {9, 19, 291, 48}},
      {{1200, 700}, {313, 1, 886, 597}, {0, 599, 1200, 101}, {313, 1, 886, 99}, {9, 19, 880, 48}},
  };
  for (const Case& c : cases) {
    // resize() sets the whole window, bars included, so their height is added to reach the wanted
    // client size.
    window->resize(c.client + window->BarsSize());
    ASSERT_EQ(window->ClientRect().size(), c.client);
    EXPECT_EQ(window->Memo1->geometry(), c.memo1) << c.client.width();
    EXPECT_EQ(window->Panel3->height(), c.memo1.height()) << c.client.width();
    EXPECT_EQ(window->Panel2->geometry().translated(-window->ClientRect().topLeft()), c.panel2)
        << c.client.width();
    EXPECT_EQ(window->Panel5->geometry(), c.panel5) << c.client.width();
    EXPECT_EQ(window->Memo2->geometry(), c.memo2) << c.client.width();
    // QRect::right() is left + width - 1: with Memo2 at 9 and 291 wide it is 299, and 299 - 297 =
    // 2. Panel5's own last column is 296, so the edges are 3 px apart.
    EXPECT_EQ(window->Memo2->geometry().right() - window->Panel5->width(), 2)
        << "3 px beyond, counted inclusive";
  }
}

TEST_F(WindowTest, StatesAndSettingsAtStart) {
  EXPECT_TRUE(window->cbAutoClean->isChecked());
  for (QCheckBox* box : {window->CheckBox1, window->cbRecHex, window->cbAutoSend, window->cbsendHex}) {
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
  }
  EXPECT_FALSE(window->btnSend->isEnabled());
  EXPECT_TRUE(window->ImageOff->isVisible());
  EXPECT_FALSE(window->ImageOn->isVisible());
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_EQ(window->Timer1->interval(), 1000);
  EXPECT_EQ(window->SpinEdit1->minimum(), 1);
  EXPECT_EQ(window->SpinEdit1->maximum(), 100000000);
  EXPECT_EQ(window->SpinEdit1->value(), 1000);
  for (QLineEdit* edit : {window->edRx, window->edTx, window->edPath, window->edSendFile}) {
    EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
  }

  EXPECT_FALSE(window->PortOpen);
  EXPECT_TRUE(window->DisplayOn);
  EXPECT_EQ(window->RxCount, 0);
  EXPECT_EQ(window->TxCount, 0);

  // The port list comes from the system; whatever it holds, its first entry is chosen and used.
  EXPECT_TRUE(window->ComboBox1->isEditable());
  EXPECT_EQ(window->ComboBox1->currentIndex(), window->ComboBox1->count() > 0 ? 0 : -1);
  // Without a chosen entry currentData() is an invalid QVariant that converts to an empty string,
  // so on a machine with no port CommName() has to be empty as well.
  EXPECT_EQ(window->Comm1->CommName(), window->ComboBox1->currentData().toString());
  EXPECT_EQ(window->ComboBox2->count(), 19);
  EXPECT_EQ(window->ComboBox2->maxVisibleItems(), 13);
  EXPECT_TRUE(window->ComboBox2->isEditable());
  EXPECT_EQ(window->ComboBox2->currentText(), QStringLiteral("115200"));
  EXPECT_EQ(window->ComboBox3->currentText(), QStringLiteral("None"));
  EXPECT_EQ(window->ComboBox4->currentText(), QStringLiteral("8"));
  EXPECT_EQ(window->ComboBox5->currentText(), QStringLiteral("1"));
  // From here the settings are read from Comm1 itself, so a list that shows the right default
  // without passing it on is caught.
  EXPECT_EQ(window->Comm1->BaudRate(), 115200u);
  EXPECT_EQ(window->Comm1->Parity(), TParity::None);
  EXPECT_EQ(window->Comm1->ByteSize(), TByteSize::_8);
  EXPECT_EQ(window->Comm1->StopBits(), TStopBits::_1);
}

// The entries of the three line lists stand in the order of the settings' members.
TEST_F(WindowTest, LineListsFollowTheSettingsOrder) {
  // Order carries meaning here: the port switch test picks entry 2 in these three lists and
  // expects TParity::Even, TByteSize::_7 and TStopBits::_2 from Comm1.
  const QStringList parity{"None", "Odd", "Even", "Mark", "Space"};
  const QStringList bytes{"5", "6", "7", "8"};
  const QStringList stops{"1", "1.5", "2"};
  const std::pair<QComboBox*, QStringList> lists[] = {
      {window->ComboBox3, parity}, {window->ComboBox4, bytes}, {window->ComboBox5, stops}};
  for (const auto& [list, entries] : lists) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
      items.append(list->itemText(i));
    }
    EXPECT_EQ(items, entries);
  }
  QStringList rates;
  for (int i = 0; i < window->ComboBox2->count(); ++i) {
    rates.append(window->ComboBox2->itemText(i));
  }
  // 115200 stands at index 11, and the test of the baud box's key filter selects it by that index;
  // a rate inserted before it shifts that test's start value.
  EXPECT_EQ(rates, QStringList({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000",
                                "56000", "57600", "115200", "230400", "460800", "921600", "1000000",
                                "1500000", "2000000", "3000000"}));
}

// Both counts lie beyond 32 bits: 3000000000 is above the signed limit 2147483647, 5000000000 also
// above the unsigned limit 4294967295. A narrower counter or conversion on the way to the text
// would show a different number.
TEST_F(WindowTest, CountersShowSixtyFourBitValues) {
  window->RxCount = 3'000'000'000;
  window->TxCount = 5'000'000'000;
  window->ShowRxCount();
  window->ShowTxCount();
  EXPECT_EQ(window->edRx->text(), QStringLiteral("接收数据:3000000000"));
  EXPECT_EQ(window->edTx->text(), QStringLiteral("发送数据:5000000000"));
}

// Tab walks the controls in the window's order, passing over the disabled send button and the
// read-only edits and text areas, and comes back round to the switch.
TEST_F(WindowTest, FocusStartsOnTheSwitchAndTabFollowsTheOrder) {
  // focusWidget() is null while no window of the application is active, and the key clicks below
  // need a widget to go to.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), window->btnSwitch);

  // One name for each Tab press, beginning after btnSwitch, which stands last because the 22nd
  // press closes the round.
  const QStringList expected{"ComboBox1", "ComboBox2", "ComboBox3",   "ComboBox4",   "ComboBox5",
                             "cbRecHex",  "Button6",   "btnStopShow", "cbAutoClean", "Button5",
                             "Button8",   "Button9",   "CheckBox1",   "BitBtn3",     "BitBtn4",
                             "Button3",   "Button4",   "cbAutoSend",  "cbsendHex",   "SpinEdit1",
                             "Button1",   "btnSwitch"};
  QStringList visited;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    // An editable list or a spin edit focuses its inner line edit.
    while (focus != nullptr && (focus->objectName().isEmpty() || focus->objectName().startsWith(u"qt_"))) {
      // Climbs to the nearest ancestor with a name of the window's own, so focus in SpinEdit1's
      // inner edit is recorded as SpinEdit1.
      focus = focus->parentWidget();
    }
    visited.append(focus != nullptr ? focus->objectName() : QStringLiteral("(none)"));
  }
  EXPECT_EQ(visited, expected);
}

TEST_F(WindowTest, ColoursAndFonts) {
  const QColor lightBlue(0x9F, 0xCF, 0xF7);
  for (QWidget* area :
       std::initializer_list<QWidget*>{window->Panel3, window->Panel5, window->Panel6, window->GroupBox1,
                                       window->GroupBox2, window->GroupBox3, window->GroupBox4}) {
    EXPECT_EQ(area->palette().color(QPalette::Window), lightBlue) << area->objectName().toStdString();
    // The palette colour alone proves little: Qt fills a child's background with it before
    // painting when autoFillBackground is set.
    EXPECT_TRUE(area->autoFillBackground()) << area->objectName().toStdString();
  }
  for (QLineEdit* edit : {window->edRx, window->edTx, window->edSendFile}) {
    EXPECT_EQ(edit->palette().color(QPalette::Base), edit->parentWidget()->palette().color(QPalette::Window))
        << edit->objectName().toStdString();
  }
  EXPECT_EQ(window->edPath->palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));
  EXPECT_EQ(window->Memo1->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xB9));
  EXPECT_EQ(window->Memo2->palette().color(QPalette::Base), QColor(Qt::white));

  // pixelSize() is -1 for a font set in points, so this also requires a size fixed in pixels.
  EXPECT_EQ(window->font().pixelSize(), 11);
  EXPECT_TRUE(window->Button8->font().bold());
  EXPECT_FALSE(window->Button9->font().bold());
  for (QWidget* area : std::initializer_list<QWidget*>{window->Memo1, window->Memo2}) {
    EXPECT_EQ(area->font().pixelSize(), 12);
    // Resolves to an installed CJK font (fonts-noto-cjk), not a fallback without the Chinese glyphs.
    EXPECT_TRUE(QFontInfo(area->font()).family().contains(QStringLiteral("CJK")))
        << QFontInfo(area->font()).family().toStdString();
  }
}

TEST_F(WindowTest, TextAreasAndEditsAreNotTabStops) {
  for (QWidget* widget : std::initializer_list<QWidget*>{window->Memo1, window->Memo2, window->edRx,
                                                         window->edTx, window->edPath, window->edSendFile}) {
    // Tests the Tab bit alone: a policy that still takes focus by click passes.
    EXPECT_FALSE(widget->focusPolicy() & Qt::TabFocus) << widget->objectName().toStdString();
  }
  EXPECT_FALSE(window->Memo2->tabChangesFocus());  // Tab types a tab in the send box
}

enum class Shade { Clear, Black, White, Red };

Shade ShadeOf(QRgb pixel) {
  // Alpha has to be tested first: a fully transparent pixel is usually stored as 0, 0, 0 and would
  // otherwise count as Black.
  if (qAlpha(pixel) < 32) {
    return Shade::Clear;
  }
  if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200) {
    return Shade::White;
  }
  if (qRed(pixel) > 200 && qGreen(pixel) < 64 && qBlue(pixel) < 64) {
    return Shade::Red;
  }
  if (qRed(pixel) < 64 && qGreen(pixel) < 64 && qBlue(pixel) < 64) {
    return Shade::Black;
  }
  // Opaque colours between the limits end here as well: (128, 0, 0) is too dark for Red and too
  // bright for Black. An expected Clear therefore means no distinct colour, not strictly
  // transparency.
  return Shade::Clear;
}

TEST(Lamps, UnlitAndLit) {
  struct Case {
    const char* where;
    QPoint pixel;
    Shade unlit, lit;
  };
  // Points are read from the centre (16, 16): ray right is 13 px out, ray down-right 9 px both
  // ways, about 12.7. Between rays at (27, 21) is 11 and 5 px off, about 12.1 out but near 24
  // degrees, roughly halfway between the rays at 0 and 45, so it catches rays drawn too wide or as
  // a full ring.
  const Case cases[] = {
      {"corner", {0, 0}, Shade::Clear, Shade::Clear},
      {"centre", {16, 16}, Shade::Black, Shade::Red},
      {"ring", {24, 16}, Shade::White, Shade::White},
      {"outline", {16, 5}, Shade::Black, Shade::Black},
      {"ray right", {29, 16}, Shade::Clear, Shade::Red},
      {"ray down-right", {25, 25}, Shade::Clear, Shade::Red},
      {"ray up", {16, 2}, Shade::Clear, Shade::Red},
      {"between rays", {27, 21}, Shade::Clear, Shade::Clear},
  };
  const QImage unlit = DrawLamp(false);
  const QImage lit = DrawLamp(true);
  ASSERT_EQ(unlit.size(), QSize(32, 32));
  ASSERT_EQ(lit.size(), QSize(32, 32));
  for (const Case& c : cases) {
    EXPECT_EQ(ShadeOf(unlit.pixel(c.pixel)), c.unlit) << c.where;
    EXPECT_EQ(ShadeOf(lit.pixel(c.pixel)), c.lit) << c.where;
  }
}

// Checks the pictures held by the two labels, not which label is visible; StatesAndSettingsAtStart
// covers that. The centre is black unlit and red lit, so pictures put into the wrong labels fail.
TEST_F(WindowTest, ClosedStateShowsTheUnlitLamp) {
  const QImage shown = window->ImageOff->pixmap().toImage();
  EXPECT_EQ(ShadeOf(shown.pixel(16, 16)), Shade::Black);
  EXPECT_EQ(ShadeOf(window->ImageOn->pixmap().toImage().pixel(16, 16)), Shade::Red);
}

}  // namespace
