#pragma once
// The main window: controls, state and handlers. Layout and start-up live in TFrmMain.cpp, each group of
// handlers in a file of its own (MainPortSwitch, MainReceive, MainSend, MainFiles, MainAbout), the bars
// around the body in MainBars, the line's own controls (modem lines, flow control, errors, break, held
// output) in MainLine.

#include <QByteArrayView>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTimer;
class TAutoCleanMenu;
class TAutoReplyEngine;
class TFrmAutoReply;
class TFrmLineSend;
class TFrmScript;
class TFrmTransfer;
class TTransferRun;
class TScriptRunner;
class TLineSendRun;
class TLanguageMenu;
class TStatusItem;
class TCaptureControl;
class TComm;
class TEncodingMenu;
class TFlowControl;
class TFrameGapMenu;
class TFrmFind;
class TFrmQuickSend;
class TLineBreak;
class TLineErrors;
class TModemLines;
class TNetConnect;
class TFrmShare;
struct TShareLineChange;
struct TOpenResult;
class TPortWatch;
class TPlotWindow;
class TReceiveCap;
class TReceiveMemo;
class TReconnect;
class TSendHold;
class TSendBoxKeys;
class TSendMenus;
class TStatusItem;
class TTextCodec;
class TEscapeReader;
class TLineSplitter;
class TStampMenu;
class TViewMenu;
class TTerminalMenu;
class TTerminalView;
struct TSendForm;

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;

  // State.
  bool PortOpen = false;
  bool DisplayOn = true;
  std::int64_t RxCount = 0;
  std::int64_t TxCount = 0;

  void ShowRxCount();
  void ShowTxCount();
  // Gives the window what the last session left: the port and line last opened, the window's place and
  // size, the auto-clean tick (MainSession.cpp). The program calls it after making the window; a window
  // made without it starts as on a first run.
  void RestoreLastSession();

  // Controls (owned by their Qt parents).
  QFrame* Panel1 = nullptr;
  QFrame* Panel3 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QComboBox* ComboBox4 = nullptr;
  QComboBox* ComboBox5 = nullptr;
  QLabel* ImageOff = nullptr;
  QLabel* ImageOn = nullptr;
  QPushButton* btnSwitch = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* btnStopShow = nullptr;
  QLineEdit* edRx = nullptr;
  QLineEdit* edTx = nullptr;
  QPushButton* Button5 = nullptr;
  QCheckBox* cbAutoClean = nullptr;
  QPushButton* Button8 = nullptr;
  QPushButton* Button9 = nullptr;
  QLineEdit* edPath = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QPushButton* BitBtn4 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* cbRecHex = nullptr;
  TReceiveMemo* Memo1 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel6 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QCheckBox* cbAutoSend = nullptr;
  QCheckBox* cbsendHex = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* btnSend = nullptr;
  QFrame* Panel5 = nullptr;
  QLabel* Label8 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPushButton* Button3 = nullptr;
  QLineEdit* edSendFile = nullptr;
  QPushButton* Button4 = nullptr;
  QTimer* Timer1 = nullptr;
  TComm* Comm1 = nullptr;

  // Around the body: the menus above and the status bar below, where every function beyond the body's
  // own controls lives (MainBars.cpp).
  QMenuBar* MenuBar = nullptr;
  QMenu* MenuSettings = nullptr;
  QMenu* MenuSend = nullptr;
  QMenu* MenuTools = nullptr;
  QMenu* MenuHelp = nullptr;
  QStatusBar* StatusBar = nullptr;
  // The encoding chosen (设置 > 编码, status bar) and the receive stream's decoding state, started afresh
  // for each opening of the port; all text that meets bytes goes through it (MainEncoding.cpp).
  TEncodingMenu* EncodingChoice = nullptr;
  std::unique_ptr<TTextCodec> Codec;
  // The port list kept current and 自动重连 (MainPorts.cpp).
  TPortWatch* PortWatch = nullptr;
  QAction* ActionReconnect = nullptr;
  QTimer* ReconnectTimer = nullptr;
  TStatusItem* ReconnectWaiting = nullptr;
  // The plot window (工具 → 波形), made on first use.
  TPlotWindow* PlotWindow = nullptr;
  // Received bytes as text, in the encoding chosen for received data.
  QString ReceivedText(QByteArrayView bytes) const;
  // Tools for a day at the bench, in the menus and the status bar (MainBenchTools.cpp).
  TSendMenus* SendMenus = nullptr;
  // Ctrl+Enter and the history of sends in the send box (MainSend.cpp).
  TSendBoxKeys* SendBoxKeys = nullptr;
  TFrameGapMenu* FrameGap = nullptr;
  TCaptureControl* Capture = nullptr;
  QAction* ActionQuickSend = nullptr;
  // The quick-send window, made when first asked for.
  TFrmQuickSend* QuickSend();
  // The receive area's tools (MainReceiveTools.cpp): the rows automatic clearing allows, the area's
  // memory bound and 工具 → 查找.
  TAutoCleanMenu* AutoClean = nullptr;
  TReceiveCap* ReceiveCap = nullptr;
  TFrmFind* FindWindow = nullptr;
  // 设置 → 视图, and the reading of escape sequences in received text (started afresh with the codec).
  TViewMenu* ViewMenu = nullptr;
  std::unique_ptr<TEscapeReader> Escapes;
  // 设置 → 时间戳, and received text cut into lines for stamps by line (MainReceivedText.cpp).
  TStampMenu* StampChoice = nullptr;
  std::unique_ptr<TLineSplitter> Lines;
  // Automation (MainAutomation.cpp): auto-reply rules (工具 → 自动应答).
  TAutoReplyEngine* AutoReply = nullptr;
  TFrmAutoReply* AutoReplyWindow = nullptr;
  QAction* ActionAutoReply = nullptr;
  // 发送 → 逐行发送…: the run, its window (made when first asked for) and its progress in the status bar.
  TLineSendRun* LineSend = nullptr;
  QAction* ActionLineSend = nullptr;
  TStatusItem* LineSendItem = nullptr;
  TFrmLineSend* LineSendWindow();
  // 工具 → 脚本: the runner (one script at a time, on a thread of its own) and its window.
  TScriptRunner* Scripts = nullptr;
  QAction* ActionScript = nullptr;
  TFrmScript* ScriptWindow();
  // 工具 → 发送文件… / 接收文件… (MainTransfer.cpp): the run, which takes the received bytes while it goes,
  // and its window, made when first asked for.
  TTransferRun* Transfer = nullptr;
  QAction* ActionSendFile = nullptr;
  QAction* ActionReceiveFile = nullptr;
  TStatusItem* TransferItem = nullptr;
  TFrmTransfer* TransferWindow();
  // The terminal view in the receive area's place, and its choices (MainTerminal.cpp).
  TTerminalView* Terminal = nullptr;
  TTerminalMenu* TerminalChoice = nullptr;
  bool TerminalShown() const;
  // A send made by a tool rather than typed: the send button's road, its echo led by [tag].
  bool SendTagged(const QString& tag, TSendForm form);

  // The body's area between the bars; its controls are placed relative to its top-left corner.
  QRect ClientRect() const;
  // What the bars add to the body's size.
  QSize BarsSize() const;

  // The line itself, in the bars (MainLine.cpp).
  TModemLines* ModemLines = nullptr;
  TFlowControl* FlowControl = nullptr;
  TLineErrors* LineErrors = nullptr;
  TLineBreak* LineBreak = nullptr;
  TSendHold* SendHold = nullptr;

  // Ports across the network (MainNetwork.cpp): opened off this thread while 正在连接… shows, and the
  // status bar's note that line settings do not apply to a raw TCP or UDP port.
  TNetConnect* NetConnect = nullptr;
  TStatusItem* ConnectingItem = nullptr;
  TStatusItem* LineSettingsItem = nullptr;
  // 工具 → 共享端口…: the open port shared with network clients.
  QAction* ActionShare = nullptr;
  TFrmShare* ShareWindow = nullptr;

 signals:
  // The port switch is about to open the port: settings that go with every opening are written now.
  void PortOpening();
  // The port switch has opened or closed the port.
  void PortSwitched(bool open);
  // Every received block, after the receive area has taken it.
  void BlockReceived(const QByteArray& block);

 private:
  void CreateControls();
  void CreateBars();
  void FormCreate();
  void showEvent(QShowEvent* event) override;
  void FormShow();

  // Port switch, receive display and sending.
  void btnSwitchClick();
  bool ComboBox2KeyPress(QChar key);  // true: the key is discarded
  void Comm1ReceiveData(QObject* Sender, const char* Buffer, std::uint16_t BufferLength);
  void Comm1ReceiveError(QObject* Sender, std::uint32_t EventMask);
  void Comm1RequestHangup(QObject* Sender);
  void Comm1SendDataEmpty(QObject* Sender);
  void cbRecHexClick();
  void Button6Click();
  void btnStopShowClick();
  void Button5Click();
  void btnSendClick();
  // Hands the bytes to Comm1 and counts what it took. False when it refused them: nothing is then counted
  // or echoed, and the status bar shows that output is held.
  bool SendText(const QByteArray& bytes);
  void Button1Click();
  void cbAutoSendClick();
  void SpinEdit1Change();
  void Timer1Timer();
  bool SendByTimer = false;  // the send under way is a tick of Timer1, not the user's

  // Each handler group connects its own controls.
  void BindPortSwitch();
  void BindReceive();
  void BindSend();
  void BindFiles();
  void BindAbout();
  void BindHelp();
  void BindPlot();
  void ForwardToPlot(QByteArrayView block);
  void BindLine();
  void Comm1ModemStateChange(QObject* Sender, std::uint32_t ModemEvent);
  // Comm1 refused a send; `rest` is the part of a text that found no room.
  void OutputRefused(QByteArray rest);
  void SendQueueRanDry();
  void BindEncoding();
  void BindPorts();

  // Ports beyond the switch (MainPorts.cpp).
  void RefreshPortList();
  void OpenComm1();
  void PortLost();
  void TryReconnect();
  std::unique_ptr<TReconnect> Reconnect;
  // 等待重连 in the status bar while a lost port is waited for.
  void ShowReconnectWait();
  void BindBenchTools();
  void BindReceiveTools();
  void BindSession();
  void closeEvent(QCloseEvent* event) override;
  void BindAutomation();

  // The one road of every send, btnSend's and the tools': the bytes to SendText, then the echo; false when
  // the send was refused.
  bool SendFormed(const TSendForm& form);
  // What a received block's line gets at its end (a failed checksum's mark).
  QString ReceiveMark(const QByteArray& block) const;
  // Every received block goes to the capture, whatever the display does; shown is its line in the area,
  // or empty when the display is paused.
  void CaptureReceived(const QByteArray& block, const QString& mark);
  TFrmQuickSend* quickSend_ = nullptr;
  // Stamps by line: shows the block's text as the lines it finishes and goes on with.
  void ShowReceivedLines(const QByteArray& block, const QString& mark);
  TFrmLineSend* lineSendWindow_ = nullptr;
  TFrmScript* scriptWindow_ = nullptr;
  void BindScripts();
  void BindTransfer();
  TFrmTransfer* transferWindow_ = nullptr;
  void BindTerminal();
  void ShowReceiveView();
  void FlashBell();

  // Ports across the network (MainNetwork.cpp).
  void BindNetwork();
  // Starts connecting when the chosen port is across the network; true when that is now under way.
  bool BeginNetConnect();
  void NetConnectFinished(std::shared_ptr<TOpenResult> result);
  // Abandons the connection under way; the switch is back to 打开串口.
  void CancelNetConnect();
  void ShowNetConnecting(bool connecting);
  // The outcome of the last connection, for OpenComm1 to open the port with.
  std::shared_ptr<TOpenResult> NetOpened_;
  // The connection under way is 自动重连's: it fails quietly and is tried again.
  bool NetReconnecting_ = false;
  void BindShare();
  // A client of the shared port changed the line, or asked for a change that was refused: the lists show
  // what is in force, and one line in the receive area says who asked for what.
  void ShowSharedLine(const QString& address, const TShareLineChange& change);

  // Window body: alignments of the panels at any size.
  void resizeEvent(QResizeEvent* event) override;
  void AlignControls();

  // Send file and saved receive log.
  void Button3Click();
  void Button4Click();
  void LoadSendFile(const QString& name);
  void Button8Click();
  void Button9Click();

  // About window and exit.
  void BitBtn4Click();
  void BitBtn3Click();

  // 设置 → 语言 (MainLanguage.cpp).
  TLanguageMenu* Language = nullptr;
  void BindLanguage();
};

// Set before the window's creation handler runs.
extern TFrmMain* FrmMain;
