/*
 * Builds the main window and keeps its layout. The constructor creates the controls, runs the Bind
 * steps that attach behaviour to them, and ends with FormCreate, which fills the port list and
 * sets the same default line settings in the boxes and in Comm1. No layout manager is used at the
 * top level: each resize goes to AlignControls, which works out the bars, panels and text areas
 * from the client area. RxCount and TxCount are raised where data moves, and ShowRxCount and
 * ShowTxCount write them to the window.
 */
#include "TFrmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <initializer_list>

#include "Lamps.h"
#include "LineSplitter.h"
#include "NetPorts.h"
#include "PortChoice.h"
#include "PortList.h"
#include "ReceiveMemo.h"
#include "Reconnect.h"
#include "SaveFileName.h"
#include "TComm.h"
#include "TerminalView.h"
#include "TextCodec.h"

// Set by the constructor and cleared by the destructor, so it is null while there is no main
// window.
TFrmMain* FrmMain = nullptr;

namespace {

const QColor kLightBlue(0x9F, 0xCF, 0xF7);
const QColor kLightYellow(0xFF, 0xFF, 0xB9);
const QColor kCream(0xFF, 0xFB, 0xF0);

// Qt sizes a window by its client area; a framed window's outer size is 16 px wider and 38 px taller.
constexpr int kClientWidth = 761;
// Lower than the minimum of 444 - 38 = 406, so this height serves only for the first layout; the
// minimum size set in FormCreate then raises it.
constexpr int kDesignClientHeight = 377;
constexpr int kMinClientWidth = 627 - 16;
constexpr int kMinClientHeight = 444 - 38;
constexpr int kBottomHeight = 101;  // Panel2
constexpr int kLeftWidth = 312;     // Panel3 and Panel6

// Positions are pixels within the parent, which also owns the widget. The object name is the
// control's fixed handle, whatever the language of its caption.
template <class T>
T* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  T* widget = new T(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

template <class T>
T* Place(QWidget* parent, const char* name, int left, int top, int width, int height, const QString& text) {
  T* widget = Place<T>(parent, name, left, top, width, height);
  widget->setText(text);
  return widget;
}

// Panels start with no size; AlignControls gives them their place.
QFrame* Panel(QWidget* parent, const char* name, QFrame::Shadow shadow) {
  QFrame* panel = Place<QFrame>(parent, name, 0, 0, 0, 0);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(shadow);
  return panel;
}

QGroupBox* Group(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& title) {
  QGroupBox* box = Place<QGroupBox>(parent, name, left, top, width, height);
  box->setTitle(title);
  return box;
}

// Works on a copy of the widget's palette, so the other roles keep their colours.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A child widget does not paint its Window colour by default; without the auto-fill the parent
// would show through.
void FillBackground(QWidget* widget, const QColor& colour) {
  SetColour(widget, QPalette::Window, colour);
  widget->setAutoFillBackground(true);
}

// A read-only edit that the Tab key passes over.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, int left, int top, int width, int height,
                        const QString& text, const QColor& background) {
  QLineEdit* edit = Place<QLineEdit>(parent, name, left, top, width, height, text);
  edit->setReadOnly(true);
  edit->setFocusPolicy(Qt::ClickFocus);
  SetColour(edit, QPalette::Base, background);
  return edit;
}

// The receive and send areas: a CJK font in place of the Windows "宋体", 12 px, black text.
void TextAreaLook(QWidget* area, const QColor& background) {
  QFont font = area->font();
  font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("WenQuanYi Zen Hei Mono")});
  // Should none of the families be installed, the hint steers Qt to a fixed-width font.
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(12);
  area->setFont(font);
  SetColour(area, QPalette::Base, background);
  SetColour(area, QPalette::Text, Qt::black);
  area->setFocusPolicy(Qt::ClickFocus);
}

// Labels size themselves to their captions.
QLabel* Caption(QWidget* parent, const char* name, int left, int top, const QString& text) {
  QLabel* label = Place<QLabel>(parent, name, left, top, 0, 0, text);
  label->adjustSize();
  return label;
}

// Both lamps sit on the same spot, so only one of them may be visible at a time.
QLabel* Lamp(QWidget* parent, const char* name, bool lit) {
  QLabel* lamp = Place<QLabel>(parent, name, 13, 129, kLampSize, kLampSize);
  lamp->setAlignment(Qt::AlignCenter);
  lamp->setPixmap(QPixmap::fromImage(DrawLamp(lit)));
  return lamp;
}

}  // namespace

// The order matters. CreateControls comes first, as the Bind steps connect its controls.
// BindReceiveTools makes the ViewMenu that BindTerminal needs, and BindTransfer wraps the handlers
// Comm1 has by then. FormCreate sets the line boxes to their defaults, so RestoreLastSession has
// to be called after construction or its values would be lost.
TFrmMain::TFrmMain(QWidget* parent) : QWidget(parent) {
  // Set before the Bind steps, so code they reach can already find the window.
  FrmMain = this;
  CreateControls();
  BindPortSwitch();
  BindReceive();
  BindSend();
  BindFiles();
  BindAbout();
  BindHelp();
  BindPlot();
  BindLine();
  BindEncoding();
  BindPorts();
  BindBenchTools();
  BindReceiveTools();
  BindSession();
  BindAutomation();
  BindNetwork();
  BindShare();
  BindTransfer();
  BindTerminal();
  BindLanguage();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // Cleared only if it still points here, so the pointer to a newer window would survive.
  if (FrmMain == this) {
    FrmMain = nullptr;
  }
}

void TFrmMain::CreateControls() {
  // First, so that it is also the first child destroyed: the port is closed before the controls its
  // events write to go away.
  Comm1 = new TComm(this);
  Comm1->setObjectName(QStringLiteral("Comm1"));

  setObjectName(QStringLiteral("FrmMain"));
  // The bars have to exist before the sizing below, which asks BarsSize and ClientRect for them.
  CreateBars();
  setWindowTitle(tr("Tavrel串口软件"));
  QFont windowFont = font();
  windowFont.setPixelSize(11);
  setFont(windowFont);

  Panel1 = Panel(this, "Panel1", QFrame::Raised);
  Panel3 = Panel(Panel1, "Panel3", QFrame::Sunken);
  FillBackground(Panel3, kLightBlue);

  GroupBox1 = Group(Panel3, "GroupBox1", 4, 8, 140, 169, tr("COM源设置"));
  FillBackground(GroupBox1, kLightBlue);
  Label3 = Caption(GroupBox1, "Label3", 10, 20, tr("COM口"));
  Label4 = Caption(GroupBox1, "Label4", 10, 42, tr("波特率   "));
  Label5 = Caption(GroupBox1, "Label5", 10, 65, tr("校验位   "));
  Label6 = Caption(GroupBox1, "Label6", 10, 88, tr("数据位   "));
  Label7 = Caption(GroupBox1, "Label7", 10, 111, tr("停止位   "));
  // The full words where a translation has to shorten the caption.
  Label6->setToolTip(tr("数据位"));
  Label7->setToolTip(tr("停止位"));
  ComboBox1 = Place<QComboBox>(GroupBox1, "ComboBox1", 53, 16, 79, 21);
  // Editable: pseudo-terminals, Bluetooth and other virtual ports are not always listed.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // These names are also the start of the final list: FormCreate reads them back and adds the
  // ports it finds.
  ComboBox1->addItems({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                       QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS3")});
  ComboBox2 = Place<QComboBox>(GroupBox1, "ComboBox2", 53, 38, 79, 21);
  // FormCreate picks its default by position, and index 11 is 115200. Rates may be added behind
  // it, but one inserted before it would change the default.
  ComboBox2->addItems({QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"),
                       QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                       QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("43000"),
                       QStringLiteral("56000"), QStringLiteral("57600"), QStringLiteral("115200")});
  // Today's adapters go faster; any other rate may be typed.
  ComboBox2->addItems({QStringLiteral("230400"), QStringLiteral("460800"), QStringLiteral("921600"),
                       QStringLiteral("1000000"), QStringLiteral("1500000"), QStringLiteral("2000000"),
                       QStringLiteral("3000000")});
  ComboBox2->setEditable(true);
  ComboBox2->setInsertPolicy(QComboBox::NoInsert);
  // The line edit exists only once the box is editable, so this must follow setEditable. Ten
  // digits are enough for the largest 32-bit number.
  ComboBox2->lineEdit()->setMaxLength(10);
  ComboBox2->setMaxVisibleItems(13);
  ComboBox3 = Place<QComboBox>(GroupBox1, "ComboBox3", 53, 61, 79, 21);
  // BindSession remembers parity, data bits and stop bits as indexes, so reordering one of these
  // lists would change what a remembered session means.
  ComboBox3->addItems({QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                       QStringLiteral("Mark"), QStringLiteral("Space")});
  ComboBox4 = Place<QComboBox>(GroupBox1, "ComboBox4", 53, 84, 79, 21);
  ComboBox4->addItems({QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
  ComboBox5 = Place<QComboBox>(GroupBox1, "ComboBox5", 53, 107, 79, 21);
  ComboBox5->addItems({QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2")});
  ImageOff = Lamp(GroupBox1, "ImageOff", false);
  ImageOn = Lamp(GroupBox1, "ImageOn", true);
  // The window starts with the port closed, so the unlit lamp shows.
  ImageOn->hide();
  btnSwitch = Place<QPushButton>(GroupBox1, "btnSwitch", 53, 133, 79, 25, tr("打开串口"));

  GroupBox2 = Group(Panel3, "GroupBox2", 159, 8, 141, 209, tr("数据区"));
  FillBackground(GroupBox2, kLightBlue);
  Button6 = Place<QPushButton>(GroupBox2, "Button6", 12, 16, 120, 21, tr("清空接收"));
  btnStopShow = Place<QPushButton>(GroupBox2, "btnStopShow", 12, 38, 120, 21, tr("暂停显示"));
  edRx = ReadOnlyEdit(GroupBox2, "edRx", 12, 61, 120, 21, tr("接收数据Rx:0 绿色"), kLightBlue);
  edTx = ReadOnlyEdit(GroupBox2, "edTx", 12, 84, 120, 21, tr("发送数据Tx:0 白色"), kLightBlue);
  Button5 = Place<QPushButton>(GroupBox2, "Button5", 12, 107, 120, 21, tr("清零计数"));
  cbAutoClean = Place<QCheckBox>(GroupBox2, "cbAutoClean", 12, 133, 120, 17, tr("自动清空接收"));
  // BindSession connects the box later, so this default is not stored as the user's choice, and
  // RestoreLastSession can still replace it.
  cbAutoClean->setChecked(true);
  Button8 = Place<QPushButton>(GroupBox2, "Button8", 11, 156, 60, 21, tr("保存数据  "));
  QFont bold = Button8->font();
  bold.setBold(true);
  Button8->setFont(bold);
  Button9 = Place<QPushButton>(GroupBox2, "Button9", 76, 156, 60, 21, tr("更改路径   "));
  Button9->setToolTip(tr("更改保存接收数据的目录"));
  edPath = ReadOnlyEdit(GroupBox2, "edPath", 10, 182, 127, 21, DefaultSaveFolder(), kCream);

  BitBtn3 = Place<QPushButton>(Panel3, "BitBtn3", 10, 184, 41, 25, tr("退出"));
  BitBtn4 = Place<QPushButton>(Panel3, "BitBtn4", 59, 184, 79, 25, tr("关于软件"));
  SetColour(BitBtn4, QPalette::ButtonText, Qt::black);
  GroupBox3 = Group(Panel3, "GroupBox3", 6, 214, 139, 44, tr("发送区校检"));
  FillBackground(GroupBox3, kLightBlue);
  CheckBox1 = Place<QCheckBox>(GroupBox3, "CheckBox1", 9, 17, 120, 17, tr("关闭发送显示"));
  CheckBox1->setToolTip(tr("不在接收区显示发送的内容"));
  cbRecHex = Place<QCheckBox>(Panel3, "cbRecHex", 160, 236, 137, 17, tr("十六进制显示        "));

  Memo1 = new TReceiveMemo(Panel1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  TextAreaLook(Memo1, kLightYellow);

  Panel2 = Panel(this, "Panel2", QFrame::Raised);
  Panel6 = Panel(Panel2, "Panel6", QFrame::Sunken);
  FillBackground(Panel6, kLightBlue);
  GroupBox4 = Group(Panel6, "GroupBox4", 9, 5, 288, 88, tr("发送区设置"));
  FillBackground(GroupBox4, kLightBlue);
  cbAutoSend = Place<QCheckBox>(GroupBox4, "cbAutoSend", 13, 26, 81, 17, tr("定时"));
  cbsendHex = Place<QCheckBox>(GroupBox4, "cbsendHex", 78, 26, 97, 17, tr("十六进制   "));
  Label1 = Caption(GroupBox4, "Label1", 13, 51, tr("发送周期    "));
  Label2 = Caption(GroupBox4, "Label2", 148, 50, QStringLiteral("ms"));
  SpinEdit1 = Place<QSpinBox>(GroupBox4, "SpinEdit1", 78, 46, 64, 22);
  // The range goes first: a spin box stops at 99 by default and would cut the 1000 down. The lower
  // bound of 1 keeps Timer1 from an interval of 0, which would fire whenever the event loop is
  // idle.
  SpinEdit1->setRange(1, 100000000);
  SpinEdit1->setValue(1000);
  Button1 = Place<QPushButton>(GroupBox4, "Button1", 168, 30, 52, 36, tr("清空"));
  btnSend = Place<QPushButton>(GroupBox4, "btnSend", 230, 30, 52, 36, tr("发送"));
  // Timer1 and the send box keys both send through this button, so disabling it stops them too:
  // click() does nothing on a disabled button.
  btnSend->setEnabled(false);

  Panel5 = Panel(Panel2, "Panel5", QFrame::Sunken);
  FillBackground(Panel5, kLightBlue);
  Label8 = Place<QLabel>(Panel5, "Label8", 8, 3, 456, 13,
                         tr("  注:选16进制后，自动从发送框取16进发送，16进制写如：12 34 FF 22 10       "
                            "                  "));
  Memo2 = Place<QPlainTextEdit>(Panel5, "Memo2", 9, 19, 441, 48);
  TextAreaLook(Memo2, Qt::white);
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab is typed into the text, so it can be sent, rather than moving the focus on.
  Memo2->setTabChangesFocus(false);
  Button3 = Place<QPushButton>(Panel5, "Button3", 8, 73, 105, 21, tr("选择发送文件"));
  Button3->setToolTip(tr("选择要载入发送框的文件"));
  edSendFile = ReadOnlyEdit(Panel5, "edSendFile", 125, 72, 364, 21, tr("还没有选择文件"), kLightBlue);
  Button4 = Place<QPushButton>(Panel5, "Button4", 504, 73, 65, 21, tr("打开文件"));

  Button4->setToolTip(tr("把所选文件载入发送框"));

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Has to match the starting value of SpinEdit1, whose change handler is connected only later, in
  // BindSend.
  Timer1->setInterval(1000);

  // The Tab key's round; disabled controls are passed over.
  const std::initializer_list<QWidget*> tabOrder{
      btnSwitch,   ComboBox1,   ComboBox2,  ComboBox3, ComboBox4, ComboBox5, cbRecHex, Button6,
      btnStopShow, cbAutoClean, Button5,    Button8,   Button9,   CheckBox1, BitBtn3,  BitBtn4,
      Button3,     Button4,     cbAutoSend, btnSend,   cbsendHex, SpinEdit1, Button1};
  // Each control is linked to the one after it, in list order; the loop stops one short of the
  // end, so 23 controls make 22 links.
  for (auto it = tabOrder.begin(); it + 1 != tabOrder.end(); ++it) {
    setTabOrder(*it, *(it + 1));
  }
  btnSwitch->setFocus();

  move(274, 140);
  resize(QSize(kClientWidth, kDesignClientHeight) + BarsSize());
  // A hidden widget gets its resize event only when it is shown, so the first layout is done by
  // hand. BindTerminal copies Memo1's geometry before that.
  AlignControls();
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignControls();
}

// Inside the client area, Panel2 keeps the bottom 101 px and Panel1 takes the rest; inside each, the left
// panel keeps its width and the right one fills what is left, one pixel of bevel all round. Memo2 is anchored
// left, top and right, its right edge 3 px beyond Panel5's.
void TFrmMain::AlignControls() {
  // ClientRect is the area left to the panels, with the menu bar above it and the status bar
  // below.
  const QRect client = ClientRect();
  MenuBar->setGeometry(0, 0, width(), MenuBar->height());
  StatusBar->setGeometry(0, client.bottom() + 1, width(), StatusBar->height());
  const int clientWidth = client.width();
  // For a client area of 761 x 377 the top part is 377 - 101 = 276 high and the right panels are
  // 761 - 312 - 2 = 447 wide. The lower bound of 0 keeps a very small window from giving negative
  // sizes.
  const int topHeight = std::max(0, client.height() - kBottomHeight);
  const int rightWidth = std::max(0, clientWidth - kLeftWidth - 2);
  Panel1->setGeometry(client.left(), client.top(), clientWidth, topHeight);
  Panel2->setGeometry(client.left(), client.top() + topHeight, clientWidth, kBottomHeight);
  Panel3->setGeometry(1, 1, kLeftWidth, std::max(0, topHeight - 2));
  Memo1->setGeometry(1 + kLeftWidth, 1, rightWidth, std::max(0, topHeight - 2));
  // The first layout runs in CreateControls, before BindTerminal makes the terminal.
  if (Terminal != nullptr) {
    Terminal->setGeometry(Memo1->geometry());
  }
  Panel6->setGeometry(1, 1, kLeftWidth, kBottomHeight - 2);
  Panel5->setGeometry(1 + kLeftWidth, 1, rightWidth, kBottomHeight - 2);
  // At a right width of 447 this gives 441, the width Memo2 was created with; from 9 it ends at
  // 450, the 3 px beyond the panel.
  Memo2->setGeometry(9, 19, std::max(0, rightWidth - 6), 48);
}

// Puts the window and Comm1 into their starting state. Each setting is made twice, in its box and
// in the port object, and the two must agree.
void TFrmMain::FormCreate() {
  // The minimum is 611 x 406 plus the bars; Qt enlarges a window that is smaller, so the height
  // grows from 377 here.
  setMinimumSize(QSize(kMinClientWidth, kMinClientHeight) + BarsSize());
  DisplayOn = true;
  RxCount = 0;
  TxCount = 0;

  // The list is rebuilt from the preset names, then the serial ports found, then the network ones.
  // Index 0 is chosen before ChosenPort reads the box.
  QStringList ports;
  for (int i = 0; i < ComboBox1->count(); ++i) {
    ports.append(ComboBox1->itemText(i));
  }
  ListSerialPorts(ports);
  AppendNetPorts(ports);
  FillPortList(ComboBox1, ports);
  ComboBox1->setCurrentIndex(0);
  Comm1->SetCommName(ChosenPort(ComboBox1));

  // The indexes are positions in the lists of CreateControls: 11 is 115200 here, and 3 is 8 data
  // bits below.
  ComboBox2->setCurrentIndex(11);
  Comm1->SetBaudRate(ComboBox2->currentText().toUInt());
  ComboBox3->setCurrentIndex(0);
  Comm1->SetParity(TParity::None);
  ComboBox4->setCurrentIndex(3);
  Comm1->SetByteSize(TByteSize::_8);
  ComboBox5->setCurrentIndex(0);
  Comm1->SetStopBits(TStopBits::_1);
}

void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window is a spontaneous show: the counters must not be touched then.
  if (!event->spontaneous()) {
    FormShow();
  }
}

// Replaces the captions the two counter boxes were created with by the current counts.
void TFrmMain::FormShow() {
  ShowRxCount();
  ShowTxCount();
}

// Has to be called after each change of RxCount, as nothing watches the number itself; the same
// holds for ShowTxCount and TxCount.
void TFrmMain::ShowRxCount() {
  edRx->setText(tr("接收数据:") + QString::number(RxCount));
}

void TFrmMain::ShowTxCount() {
  edTx->setText(tr("发送数据:") + QString::number(TxCount));
}
