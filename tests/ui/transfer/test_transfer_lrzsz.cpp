// 工具 → 发送文件… / 接收文件… against the real lrzsz on the far side of a pseudo-terminal: every protocol
// both ways arrives byte-exact; a name that is taken gets a number; a cancel or a closed port mid-file
// leaves nothing in the folder; no receiver, and lrzsz missing, end with a message that says what to do;
// and the window works with the keyboard alone.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <random>

#include "../../transfer/TransferDriver.h"
#include "Preferences.h"
#include "TFrmTransfer.h"
#include "TerminalFixture.h"
#include "TransferJob.h"
#include "TransferRun.h"
#include "TransferText.h"

namespace {

using namespace std::chrono_literals;

constexpr int kLimitMs = 90000;  // one transfer, beyond which it counts as hung

QByteArray RandomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, Qt::Uninitialized);
  for (char& b : bytes) {
    b = static_cast<char>(random() & 0xFF);
  }
  return bytes;
}

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// Everything in a folder, hidden files and folders too.
QStringList Everything(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct TPlanned {
  QString name;
  QByteArray data;
};

// Sizes that are whole 1K blocks, so that XMODEM (which carries no size) keeps no padding.
QList<TPlanned> Files(int count) {
  const QList<TPlanned> all = {{QStringLiteral("fw.bin"), RandomBytes(256 * 1024, 1)},
                               {QStringLiteral("board dtb.dtb"), RandomBytes(3 * 1024, 2)},
                               {QStringLiteral("env.txt"), RandomBytes(1024, 3)}};
  return all.mid(0, count);
}

class TransferWindow : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sz")).isEmpty())
        << "lrzsz is not installed: apt-get install lrzsz (scripts/test installs it)";
    Open(pty);
    far = std::make_unique<TFdEnd>(pty.Master());
    QObject::connect(window->Transfer, &TTransferRun::Finished, window.get(),
                     [this](const TTransferResult& r) {
                       result = r;
                       ++ends;
                     });
  }
  // What the window shows, for a failure's message.
  std::string Shown() const {
    TFrmTransfer* form = window->TransferWindow();
    return QStringList{form->lbFile->text(),   form->lbBytes->text(),
                       form->lbRate->text(),   form->lbBlock->text(),
                       form->lbStatus->text(), peer ? peer->process.Messages().right(300) : QString()}
        .join(QStringLiteral(" | "))
        .toStdString();
  }
  void TearDown() override {
    peer.reset();  // kills what is left of lrzsz, by its id
    far.reset();
    TerminalTest::TearDown();
  }

  TFrmTransfer* Form(bool send, const char* key) {
    (send ? window->ActionSendFile : window->ActionReceiveFile)->trigger();
    TFrmTransfer* form = window->TransferWindow();
    form->cbProtocol->setCurrentIndex(TransferChoiceIndex(QString::fromLatin1(key)));
    return form;
  }
  // lrzsz on the far side, started in `folder`.
  void StartPeer(const TLrzszCommand& command, const QString& folder, std::chrono::seconds limit = 80s) {
    peer = std::make_unique<TLrzszOnFd>(*far);
    ASSERT_TRUE(peer->process.Start(command, folder, limit));
  }
  bool Ended(int limitMs = kLimitMs) {
    return RunUntil([&] { return !window->Transfer->Running(); }, limitMs);
  }
  QString Memo() const { return window->Memo1->Text(); }
  // The area's lines from the transfer's start line on.
  QString FromStart() const { return Memo().mid(Memo().lastIndexOf(QStringLiteral(" 文件传输】 开始"))); }

  TPty pty;
  std::unique_ptr<TFdEnd> far;
  std::unique_ptr<TLrzszOnFd> peer;
  QTemporaryDir near;    // the window's folder
  QTemporaryDir farDir;  // lrzsz's
  TTransferResult result;
  int ends = 0;
  qint64 passed = 0;  // bytes the far end's filter let through
};

struct TSendCase {
  const char* name;
  const char* key;  // the window's protocol
  int files;
  TLrzszCommand (*receiver)();
};

void PrintTo(const TSendCase& c, std::ostream* os) {
  *os << c.name;
}

class SendTo : public TransferWindow, public testing::WithParamInterface<TSendCase> {};

TEST_P(SendTo, FilesArriveByteExactAndTheAreaGetsTwoLines) {
  const TSendCase& c = GetParam();
  const QList<TPlanned> files = Files(c.files);
  QStringList paths;
  for (const TPlanned& f : files) {
    paths << near.filePath(f.name);
    WriteFile(paths.back(), f.data);
  }
  StartPeer(c.receiver(), farDir.path());
  TFrmTransfer* form = Form(true, c.key);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("发送文件"));
  form->edWhat->setText(JoinFileList(paths));
  form->btnStart->click();
  ASSERT_TRUE(window->Transfer->Running()) << form->lbStatus->text().toStdString();
  EXPECT_FALSE(form->btnStart->isEnabled());
  EXPECT_TRUE(form->btnCancel->isEnabled());
  // Nothing else goes out while the transfer has the line: it would land inside a block.
  window->Memo2->setPlainText(QStringLiteral("junk"));
  window->btnSend->click();
  ASSERT_TRUE(Ended()) << "hung: " << Shown();
  ASSERT_TRUE(RunUntil([&] { return peer->finished; }, 20000)) << "the far end did not finish";
  EXPECT_EQ(result.state, TTransferState::Done) << result.message.toStdString();
  EXPECT_TRUE(peer->ok) << peer->message.toStdString() << peer->process.Messages().toStdString();
  for (const TPlanned& f : files) {
    // rx names the one XMODEM file itself.
    const QString name =
        QString::fromLatin1(c.key).contains(QLatin1String("xmodem")) ? QStringLiteral("got.bin") : f.name;
    EXPECT_TRUE(ReadFile(farDir.filePath(name)) == f.data) << f.name.toStdString();
  }
  const QString lines = FromStart();
  EXPECT_TRUE(lines.contains(QStringLiteral("开始发送 fw.bin"))) << lines.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral(" 文件传输】 发送完成：fw.bin"))) << lines.toStdString();
  // The far end's answers went to the transfer, not to the area; the junk never went out.
  EXPECT_FALSE(lines.contains(QStringLiteral("收到】"))) << lines.toStdString();
  EXPECT_FALSE(Memo().contains(QStringLiteral("junk")));
  EXPECT_EQ(lines.count(QStringLiteral("\r\n")), 2) << lines.toStdString();
  EXPECT_TRUE(form->btnStart->isEnabled());
  EXPECT_TRUE(form->lbStatus->text().startsWith(QStringLiteral("发送完成：")))
      << form->lbStatus->text().toStdString();
  EXPECT_GE(window->TxCount, files[0].data.size());
}

const TSendCase kSends[] = {
    {"xmodem_to_rx", "xmodem", 1,
     [] { return LrzszReceiveCommand(TProtocol::Xmodem, false, QStringLiteral("got.bin")); }},
    {"xmodem_1k_to_rx", "xmodem-1k", 1,
     [] { return LrzszReceiveCommand(TProtocol::Xmodem1K, false, QStringLiteral("got.bin")); }},
    {"ymodem_batch_to_rb", "ymodem", 3, [] { return LrzszReceiveCommand(TProtocol::Ymodem, false, {}); }},
    {"ymodem_g_to_rb", "ymodem-g", 2, [] { return LrzszReceiveCommand(TProtocol::Ymodem, false, {}); }},
    {"zmodem_batch_to_rz", "zmodem", 3, [] { return LrzszReceiveCommand(TProtocol::Ymodem, true, {}); }},
    {"lrzsz_ymodem_to_rb", "lrzsz-ymodem", 2,
     [] { return LrzszReceiveCommand(TProtocol::Ymodem, false, {}); }},
    {"lrzsz_xmodem_1k_to_rx", "lrzsz-xmodem-1k", 1,
     [] { return LrzszReceiveCommand(TProtocol::Xmodem1K, false, QStringLiteral("got.bin")); }},
};
INSTANTIATE_TEST_SUITE_P(Table, SendTo, testing::ValuesIn(kSends),
                         [](const auto& info) { return std::string(info.param.name); });

struct TReceiveCase {
  const char* name;
  const char* key;
  int files;
  TLrzszCommand (*sender)(const QStringList& paths);
  bool named;  // the protocol carries the names (XMODEM's file is received.bin)
};

void PrintTo(const TReceiveCase& c, std::ostream* os) {
  *os << c.name;
}

class ReceiveFrom : public TransferWindow, public testing::WithParamInterface<TReceiveCase> {};

TEST_P(ReceiveFrom, FilesArriveAndATakenNameGetsANumber) {
  const TReceiveCase& c = GetParam();
  const QList<TPlanned> files = Files(c.files);
  QStringList paths;
  for (const TPlanned& f : files) {
    paths << farDir.filePath(f.name);
    WriteFile(paths.back(), f.data);
  }
  // The first file's name is taken already in the window's folder.
  const QString taken = c.named ? files[0].name : QStringLiteral("received.bin");
  const QString numbered = c.named ? QStringLiteral("fw (1).bin") : QStringLiteral("received (1).bin");
  WriteFile(near.filePath(taken), "older");
  TFrmTransfer* form = Form(false, c.key);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("接收文件"));
  form->edWhat->setText(near.path());
  form->btnStart->click();
  ASSERT_TRUE(window->Transfer->Running()) << form->lbStatus->text().toStdString();
  StartPeer(c.sender(paths), farDir.path());
  ASSERT_TRUE(Ended()) << "hung: " << Shown();
  ASSERT_TRUE(RunUntil([&] { return peer->finished; }, 20000)) << "the far end did not finish";
  EXPECT_EQ(result.state, TTransferState::Done) << result.message.toStdString();
  EXPECT_TRUE(peer->ok) << peer->message.toStdString() << peer->process.Messages().toStdString();
  EXPECT_EQ(ReadFile(near.filePath(taken)), QByteArray("older")) << "never written over";
  EXPECT_TRUE(ReadFile(near.filePath(numbered)) == files[0].data);
  for (const TPlanned& f : files.mid(1)) {
    EXPECT_TRUE(ReadFile(near.filePath(f.name)) == f.data) << f.name.toStdString();
  }
  // Nothing else: no temporary file or folder is left behind.
  EXPECT_EQ(Everything(near.path()).size(), files.size() + 1)
      << Everything(near.path()).join(" ").toStdString();
  const QString lines = FromStart();
  EXPECT_TRUE(lines.contains(QStringLiteral("开始接收到 ") + near.path())) << lines.toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral(" 文件传输】 接收完成："))) << lines.toStdString();
  EXPECT_TRUE(lines.contains(numbered + QStringLiteral("、")) ||
              lines.contains(numbered + QStringLiteral("（在 ")))
      << lines.toStdString();
  EXPECT_EQ(lines.count(QStringLiteral("\r\n")), 2) << lines.toStdString();
  // The choices are kept for the next time.
  EXPECT_EQ(Remembered(QStringLiteral("transfer/protocol"), QString()), QString::fromLatin1(c.key));
  EXPECT_EQ(Remembered(QStringLiteral("transfer/folder"), QString()), near.path());
}

const TReceiveCase kReceives[] = {
    {"xmodem_from_sx", "xmodem", 1,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Xmodem, false, p); }, false},
    {"xmodem_from_sx_1k", "xmodem-1k", 1,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Xmodem1K, false, p); }, false},
    {"ymodem_batch_from_sb", "ymodem", 3,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Ymodem, false, p); }, true},
    {"ymodem_g_from_sb", "ymodem-g", 2,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Ymodem, false, p); }, true},
    {"zmodem_batch_from_sz", "zmodem", 3,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Ymodem, true, p); }, true},
    {"lrzsz_xmodem_from_sx", "lrzsz-xmodem", 1,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Xmodem, false, p); }, false},
    {"lrzsz_ymodem_from_sb", "lrzsz-ymodem", 2,
     [](const QStringList& p) { return LrzszSendCommand(TProtocol::Ymodem, false, p); }, true},
};
INSTANTIATE_TEST_SUITE_P(Table, ReceiveFrom, testing::ValuesIn(kReceives),
                         [](const auto& info) { return std::string(info.param.name); });

struct TStopCase {
  const char* name;
  const char* key;
  bool zmodem;     // the far end sends with sz, otherwise sb
  bool closePort;  // the port closes, otherwise 取消 is pressed
  TTransferState state;
  const char* line;  // how the area's closing line starts
};

void PrintTo(const TStopCase& c, std::ostream* os) {
  *os << c.name;
}

class StopMidFile : public TransferWindow, public testing::WithParamInterface<TStopCase> {};

TEST_P(StopMidFile, LeavesNothingInTheFolder) {
  const TStopCase& c = GetParam();
  const QString path = farDir.filePath(QStringLiteral("big.bin"));
  WriteFile(path, RandomBytes(1 << 20, 7));
  // The far end's bytes stop after 48 KB: the transfer is surely under way and surely not done.
  far->filter = [this](const QByteArray& bytes) {
    const qint64 take = qBound<qint64>(0, 48 * 1024 - passed, bytes.size());
    passed += take;
    return bytes.left(take);
  };
  TFrmTransfer* form = Form(false, c.key);
  form->edWhat->setText(near.path());
  form->btnStart->click();
  ASSERT_TRUE(window->Transfer->Running());
  StartPeer(LrzszSendCommand(TProtocol::Ymodem, c.zmodem, {path}), farDir.path());
  ASSERT_TRUE(RunUntil([&] { return window->RxCount >= 40 * 1024; }, kLimitMs));
  ASSERT_TRUE(window->Transfer->Running());
  if (c.closePort) {
    window->btnSwitch->click();
    ASSERT_FALSE(window->PortOpen);
  } else {
    form->btnCancel->click();
  }
  ASSERT_TRUE(Ended(20000)) << "hung";
  EXPECT_EQ(result.state, c.state) << result.message.toStdString();
  EXPECT_TRUE(Everything(near.path()).isEmpty()) << Everything(near.path()).join(" ").toStdString();
  const QString lines = FromStart();
  EXPECT_TRUE(lines.contains(QStringLiteral(" 文件传输】 ") + QString::fromUtf8(c.line)))
      << lines.toStdString();
  if (!c.closePort) {
    // The far end heard the CANs and gave up by itself.
    ASSERT_TRUE(RunUntil([&] { return peer->finished; }, 30000)) << peer->process.Messages().toStdString();
    EXPECT_FALSE(peer->ok);
  }
}

const TStopCase kStops[] = {
    {"cancel_ymodem", "ymodem", false, false, TTransferState::Cancelled,
     "接收已取消：The transfer was cancelled here."},
    {"cancel_zmodem", "zmodem", true, false, TTransferState::Cancelled,
     "接收已取消：The transfer was cancelled here."},
    {"port_closes_ymodem", "ymodem", false, true, TTransferState::Failed,
     "接收失败：The port was closed during the transfer. Open the port, then start again."},
    {"port_closes_zmodem", "zmodem", true, true, TTransferState::Failed,
     "接收失败：The port was closed during the transfer. Open the port, then start again."},
};
INSTANTIATE_TEST_SUITE_P(Table, StopMidFile, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// At serial speed: the far end takes the bytes at 115200 baud's pace. sz writes into a pipe that never
// fills, so without a window it would be more than a minute ahead of the line and give up waiting for the
// receiver's last answer (lrzsz exits with status 128) although the data gets through.
TEST_F(TransferWindow, ZmodemAtSerialSpeedFinishesCleanly) {
  const QString path = near.filePath(QStringLiteral("fw.bin"));
  const QByteArray data = RandomBytes(900 * 1024, 13);
  WriteFile(path, data);
  StartPeer(LrzszReceiveCommand(TProtocol::Ymodem, true, {}), farDir.path(), 190s);
  QByteArray line;
  far->onBytes = [&line](const QByteArray& bytes) { line += bytes; };
  QTimer pace;
  QObject::connect(&pace, &QTimer::timeout, &pace, [&] {
    peer->process.Feed(line.left(576));  // 11520 bytes a second
    line.remove(0, qMin<qsizetype>(576, line.size()));
  });
  pace.start(50);
  TFrmTransfer* form = Form(true, "zmodem");
  form->edWhat->setText(path);
  form->btnStart->click();
  ASSERT_TRUE(Ended(200000)) << "hung: " << Shown();
  ASSERT_TRUE(RunUntil([&] { return peer->finished; }, 30000));
  EXPECT_EQ(result.state, TTransferState::Done) << result.message.toStdString();
  EXPECT_TRUE(peer->ok) << peer->message.toStdString();
  EXPECT_TRUE(ReadFile(farDir.filePath(QStringLiteral("fw.bin"))) == data);
  // The pace held: the line took its time, so sz was never far ahead.
  EXPECT_GT(result.elapsedMs, 60000);
}

TEST_F(TransferWindow, NoReceiverEndsWithAClearMessageAndCancels) {
  QByteArray heard;
  far->onBytes = [&heard](const QByteArray& bytes) { heard += bytes; };
  const QString path = near.filePath(QStringLiteral("fw.bin"));
  WriteFile(path, RandomBytes(4096, 9));
  TFrmTransfer* form = Form(true, "ymodem");
  form->SenderTimings.startWait = 1500;
  form->edWhat->setText(path);
  form->btnStart->click();
  ASSERT_TRUE(Ended(20000));
  form->SenderTimings = {};
  EXPECT_EQ(result.state, TTransferState::Failed);
  EXPECT_TRUE(
      result.message.startsWith(QStringLiteral("No receiver asked for the file within 1 s. Start the "
                                               "receiving side first")))
      << result.message.toStdString();
  EXPECT_TRUE(form->lbStatus->text().startsWith(QStringLiteral("发送失败：No receiver asked")));
  EXPECT_TRUE(FromStart().contains(QStringLiteral(" 文件传输】 发送失败：No receiver asked")));
  // A receiver that wakes up late is told the transfer is off.
  EXPECT_TRUE(heard.contains(QByteArray(2, '\x18'))) << heard.toHex().toStdString();
}

TEST_F(TransferWindow, MissingLrzszIsNamedWithItsPackage) {
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir empty;
  qputenv("PATH", empty.path().toLocal8Bit());
  const QString file = near.filePath(QStringLiteral("fw.bin"));
  WriteFile(file, "x");
  TFrmTransfer* form = Form(true, "zmodem");
  const QString said = form->lbStatus->text();
  form->edWhat->setText(file);
  form->btnStart->click();
  const bool ended = Ended(10000);
  qputenv("PATH", path);
  ASSERT_TRUE(ended);
  EXPECT_EQ(said,
            QStringLiteral("没有找到 sz：它属于 lrzsz。请安装 Debian 软件包 lrzsz（sudo apt-get install "
                           "lrzsz），或改用内置的 XMODEM / YMODEM。"));
  EXPECT_EQ(result.state, TTransferState::Failed);
  EXPECT_EQ(result.message,
            QStringLiteral("sz was not found: it comes with lrzsz. Install the Debian package "
                           "lrzsz (sudo apt-get install lrzsz), or use the built-in XMODEM or "
                           "YMODEM."));
  EXPECT_TRUE(FromStart().contains(QStringLiteral("发送失败：sz was not found")));
}

// Keys go to whatever has the focus, as a person's would.
void Press(Qt::Key key) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, key);
}

// Typed into whatever has the focus, one key a character (the path holds more than ASCII).
void Type(const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
}

TEST_F(TransferWindow, TabAndEnterAlone) {
  const QString path = near.filePath(QStringLiteral("fw.bin"));
  const QByteArray data = RandomBytes(64 * 1024, 11);
  WriteFile(path, data);
  StartPeer(LrzszReceiveCommand(TProtocol::Ymodem, false, {}), farDir.path());
  window->ActionSendFile->trigger();
  TFrmTransfer* form = window->TransferWindow();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  // The focus follows the activation.
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == form->cbProtocol; }));
  // YMODEM is the third entry.
  Press(Qt::Key_Home);
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(form->cbProtocol->currentText(), QStringLiteral("YMODEM"));
  Press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->edWhat);
  form->edWhat->selectAll();
  Type(path);
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->btnBrowse);
  Press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->btnStart);
  Press(Qt::Key_Enter);
  ASSERT_TRUE(window->Transfer->Running()) << form->lbStatus->text().toStdString();
  ASSERT_TRUE(Ended()) << "hung: " << Shown();
  EXPECT_EQ(result.state, TTransferState::Done) << result.message.toStdString();
  EXPECT_TRUE(ReadFile(farDir.filePath(QStringLiteral("fw.bin"))) == data);
  ASSERT_TRUE(RunUntil([&] { return peer->finished; }, 20000));
  // The focus is back on 开始: Enter starts again, and Enter on 取消 (which now has the focus) stops it.
  ASSERT_EQ(QApplication::focusWidget(), form->btnStart);
  Press(Qt::Key_Return);
  ASSERT_TRUE(window->Transfer->Running());
  ASSERT_EQ(QApplication::focusWidget(), form->btnCancel);
  Press(Qt::Key_Return);
  ASSERT_TRUE(Ended(20000));
  EXPECT_EQ(result.state, TTransferState::Cancelled);
  EXPECT_EQ(ends, 2);
}

TEST_F(TransferWindow, TheToolsMenuReachesBothWithDistinctKeys) {
  QMenu* tools = window->MenuTools;
  QStringList keys;
  for (QAction* action : tools->actions()) {
    const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
    if (amp >= 0) {
      keys << action->text().mid(amp + 1, 1).toUpper();
    }
  }
  EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(" ").toStdString();
  EXPECT_EQ(window->ActionSendFile->text(), QStringLiteral("发送文件(&U)…"));
  EXPECT_EQ(window->ActionReceiveFile->text(), QStringLiteral("接收文件(&D)…"));
  EXPECT_TRUE(tools->actions().contains(window->ActionSendFile));
  EXPECT_TRUE(tools->actions().contains(window->ActionReceiveFile));
}

}  // namespace
