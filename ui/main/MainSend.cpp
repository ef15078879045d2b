// Sending: Memo2 as text or as the bytes its hex spells, by hand or on Timer1, echoed into Memo1.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "Application.h"
#include "CaptureControl.h"
#include "LogStamp.h"
#include "ReceiveMemo.h"
#include "SendBoxKeys.h"
#include "SendForm.h"
#include "SendHold.h"
#include "SendMenus.h"
#include "SendText.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TextCodec.h"
#include "TimerSwitch.h"
#include "TransferRun.h"

namespace {

// The most Comm1 takes in one request.
constexpr qsizetype kMaxRequest = 65535;

}  // namespace

void TFrmMain::BindSend() {
  connect(btnSend, &QPushButton::clicked, this, Guarded([this] { btnSendClick(); }));
  connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
  connect(cbAutoSend, &QCheckBox::toggled, this, Guarded([this] { cbAutoSendClick(); }));
  connect(SpinEdit1, &QSpinBox::valueChanged, this, Guarded([this] { SpinEdit1Change(); }));
  connect(Timer1, &QTimer::timeout, this, Guarded([this] { Timer1Timer(); }));
  SendBoxKeys = new TSendBoxKeys(*Memo2, this);
  connect(SendBoxKeys, &TSendBoxKeys::SendRequested, this, Guarded([this] {
            if (btnSend->isEnabled()) {
              btnSend->click();
            }
          }));
}

void TFrmMain::btnSendClick() {
  const QString text = Memo2->toPlainText();
  if (SendFormed(FormSend(text, cbsendHex->isChecked(), SendMenus->Options(), *Codec)) && !SendByTimer) {
    SendBoxKeys->Sent(text);
  }
}

bool TFrmMain::SendFormed(const TSendForm& form) {
  if (!SendText(form.bytes)) {
    return false;
  }
  // Echoed whenever the send was not refused, an empty one too; the typed text, not the bytes it spells,
  // as the encoding carries it (a character it cannot hold shows as the "?" that went out).
  if (!CheckBox1->isChecked()) {
    const QString line = EchoLine(LogStamp(), form.echo);
    Memo1->AppendLine(line, true);
    Capture->SetEncoding(Codec->Encoding());
    Capture->Sent(line);
  }
  return true;
}

bool TFrmMain::SendText(const QByteArray& bytes) {
  // While a file transfer runs the line is the transfer's: anything else would land inside its blocks.
  if (Transfer != nullptr && Transfer->Running()) {
    StatusBar->showMessage(tr("文件传输进行中：传输结束前不发送其他内容"), 3000);
    return false;
  }
  // Nothing overtakes the rest of a text that is still waiting for room.
  if (SendHold->HasRest()) {
    OutputRefused({});
    return false;
  }
  // A text longer than one request goes out whole, as consecutive requests in order.
  qint64 queued = 0;
  while (queued < bytes.size()) {
    const qsizetype size = std::min(kMaxRequest, bytes.size() - queued);
    if (!Comm1->SendBytes(bytes.constData() + queued, static_cast<std::uint16_t>(size))) {
      break;
    }
    queued += size;
  }
  if (queued > 0) {
    TxCount += queued;
    ShowTxCount();
  }
  // An open port refuses a request only when its write queue is full. A text refused part way counts as
  // sent: what was taken is counted, and the rest follows as the queue runs dry.
  if (queued == bytes.size() || !Comm1->IsOpen()) {
    return true;
  }
  OutputRefused(queued > 0 ? bytes.mid(queued) : QByteArray());
  return queued > 0;
}

void TFrmMain::Button1Click() {
  Memo2->clear();
}

void TFrmMain::cbAutoSendClick() {
  SetTimerEnabled(*Timer1, cbAutoSend->isChecked());
  SpinEdit1->setEnabled(!cbAutoSend->isChecked());
}

void TFrmMain::SpinEdit1Change() {
  Timer1->setInterval(SpinEdit1->value());
}

void TFrmMain::Timer1Timer() {
  // While output is held, ticks are skipped rather than refused one by one.
  if (PortOpen && !SendHold->Held()) {
    const QScopedValueRollback<bool> byTimer(SendByTimer, true);
    btnSend->click();
  }
}
