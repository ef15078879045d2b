// The receive display: every block Comm1 delivers becomes a stamped line in Memo1 and is counted.
#include <QByteArray>
#include <QCheckBox>
#include <QPushButton>

#include "Application.h"
#include "AutoCleanMenu.h"
#include "EscapeReader.h"
#include "LineSplitter.h"
#include "LogStamp.h"
#include "ReceiveLine.h"
#include "ReceiveMemo.h"
#include "StampMenu.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TerminalView.h"
#include "TextCodec.h"
#include "ViewMenu.h"

namespace {

// Received data allowed to wait for the window. The event loop works through everything queued before it
// turns to timers, input and painting, so the backlog is what one turn can cost: about 1 MB is 10-20 ms
// of work here, yet still seconds of the fastest UART.
constexpr std::int64_t kReceiveBacklog = std::int64_t{1} << 20;

}  // namespace

void TFrmMain::BindReceive() {
  Comm1->SetReceiveLimit(kReceiveBacklog);
  Comm1->OnReceiveData = Guarded([this](QObject* sender, const char* buffer, std::uint16_t length) {
    Comm1ReceiveData(sender, buffer, length);
  });
  Comm1->OnReceiveError =
      Guarded([this](QObject* sender, std::uint32_t mask) { Comm1ReceiveError(sender, mask); });
  Comm1->OnRequestHangup = Guarded([this](QObject* sender) { Comm1RequestHangup(sender); });
  Comm1->OnSendDataEmpty = Guarded([this](QObject* sender) { Comm1SendDataEmpty(sender); });
  connect(cbRecHex, &QCheckBox::toggled, this, Guarded([this] { cbRecHexClick(); }));
  connect(Button6, &QPushButton::clicked, this, Guarded([this] { Button6Click(); }));
  connect(btnStopShow, &QPushButton::clicked, this, Guarded([this] { btnStopShowClick(); }));
  connect(Button5, &QPushButton::clicked, this, Guarded([this] { Button5Click(); }));
}

void TFrmMain::Comm1ReceiveData(QObject*, const char* Buffer, std::uint16_t BufferLength) {
  // Cleaning comes first, so it also happens while the display is paused; above the chosen number of rows
  // (50 unless 设置 → 自动清空行数 says otherwise) the area is emptied before the next block is shown.
  if (cbAutoClean->isChecked() && Memo1->DisplayedRows() > AutoClean->Rows()) {
    Memo1->Clear();
  }
  const QByteArray block(Buffer, BufferLength);
  const QString mark = ReceiveMark(block);
  if (DisplayOn && TerminalShown()) {
    Lines->Reset();
    Escapes->Reset();
    Terminal->Feed(Codec->Decode(block));
  } else if (DisplayOn && !cbRecHex->isChecked() && StampChoice->ByLine()) {
    ShowReceivedLines(block, mark);
  } else if (DisplayOn && !cbRecHex->isChecked() && !ViewMenu->ShowEscapes()) {
    Lines->Reset();
    // Colours drawn, other sequences hidden, backspaces applied; the log and capture keep what arrived.
    TReceivedLine read = ReadReceiveLine(LogStamp(), block, *Codec, *Escapes);
    AppendPlain(read, mark);
    Memo1->AppendLine(read.shown, read.runs, read.received);
  } else if (DisplayOn) {
    Lines->Reset();
    if (cbRecHex->isChecked()) {
      Codec->Reset();  // the text that follows hex starts afresh
    }
    Escapes->Reset();
    Memo1->AppendLine(ReceiveLine(LogStamp(), block, cbRecHex->isChecked(), *Codec) + mark);
  } else {
    Codec->Reset();  // what was not shown is not kept, nor half a character of it
    Escapes->Reset();
    Lines->Reset();
  }
  CaptureReceived(block, mark);
  ForwardToPlot(QByteArrayView(Buffer, BufferLength));
  RxCount += BufferLength;
  ShowRxCount();
  emit BlockReceived(block);
}

// Line errors and modem changes are not shown.
void TFrmMain::Comm1ReceiveError(QObject*, std::uint32_t) {}

// The device is gone: the port is closed as the switch closes it, and the receive area says so.
void TFrmMain::Comm1RequestHangup(QObject*) {
  PortLost();
}

void TFrmMain::Comm1SendDataEmpty(QObject*) {}

void TFrmMain::cbRecHexClick() {
  cbRecHex->setText(cbRecHex->isChecked() ? tr("十六进制显示        ") : tr("普通字符显示        "));
}

void TFrmMain::Button6Click() {
  Memo1->Clear();
}

void TFrmMain::btnStopShowClick() {
  DisplayOn = !DisplayOn;
  btnStopShow->setText(DisplayOn ? tr("停止显示") : tr("继续显示"));
}

void TFrmMain::Button5Click() {
  RxCount = 0;
  TxCount = 0;
  ShowRxCount();
  ShowTxCount();
}
