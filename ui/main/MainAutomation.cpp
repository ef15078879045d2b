// Automation: the auto-reply rules answer the received stream, and 逐行发送 sends a list of commands one
// after another, both through the send button's road.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "Application.h"
#include "AutoReplyEngine.h"
#include "EncodingMenu.h"
#include "LineSendRun.h"
#include "LogStamp.h"
#include "ReceiveMemo.h"
#include "SendForm.h"
#include "SendMenus.h"
#include "StatusItem.h"
#include "TFrmAutoReply.h"
#include "TFrmLineSend.h"
#include "TFrmMain.h"
#include "TextCodec.h"

void TFrmMain::BindAutomation() {
  // A reply goes only while the port is open, as the timer's sends; counted, echoed and captured.
  AutoReply = new TAutoReplyEngine(
      [this](const TAutoReplyRule& rule) {
        const QString tag = rule.name.isEmpty() ? QStringLiteral("自动应答") : rule.name;
        return PortOpen && SendTagged(tag, FormSend(rule.reply, rule.hex, ReplyOptions(rule), *Codec));
      },
      this);
  AutoReply->SetEncoding(Codec->Encoding());
  AutoReplyWindow = new TFrmAutoReply(*AutoReply, this);
  connect(EncodingChoice, &TEncodingMenu::Chosen, AutoReply, &TAutoReplyEngine::SetEncoding);
  connect(this, &TFrmMain::PortSwitched, AutoReply, &TAutoReplyEngine::PortSwitched);
  connect(this, &TFrmMain::BlockReceived, this,
          Guarded([this](const QByteArray& block) { AutoReply->Received(block); }));

  ActionAutoReply = MenuTools->addAction(QStringLiteral("自动应答(&A)…"));
  ActionAutoReply->setObjectName(QStringLiteral("ActionAutoReply"));
  ActionAutoReply->setToolTip(QStringLiteral("收到某段内容时自动发送应答，例如停止 U-Boot 的自动启动"));
  connect(ActionAutoReply, &QAction::triggered, this, Guarded([this] {
            AutoReplyWindow->show();
            AutoReplyWindow->raise();
            AutoReplyWindow->activateWindow();
          }));

  // Each line with the send box's line ending after it, and its checksum.
  LineSend = new TLineSendRun(
      [this](const QString& line, int number) {
        TSendOptions options = SendMenus->Options();
        options.endingAtEnd = true;
        return PortOpen &&
               SendTagged(QStringLiteral("逐行 %1").arg(number), FormSend(line, false, options, *Codec));
      },
      this);
  LineSend->SetEncoding(Codec->Encoding());
  connect(EncodingChoice, &TEncodingMenu::Chosen, LineSend, &TLineSendRun::SetEncoding);
  connect(this, &TFrmMain::PortSwitched, LineSend, &TLineSendRun::PortSwitched);
  connect(this, &TFrmMain::BlockReceived, this,
          Guarded([this](const QByteArray& block) { LineSend->Received(block); }));
  ActionLineSend = MenuSend->addAction(QStringLiteral("逐行发送(&L)…"));
  ActionLineSend->setObjectName(QStringLiteral("ActionLineSend"));
  ActionLineSend->setToolTip(QStringLiteral("把发送框或文本文件逐行发送，每行等设备的提示符回来再发下一行"));
  connect(ActionLineSend, &QAction::triggered, this, Guarded([this] {
            LineSendWindow()->show();
            LineSendWindow()->raise();
            LineSendWindow()->activateWindow();
          }));
  LineSendItem =
      new TStatusItem("LineSendItem", QString(), QStringLiteral("逐行发送中；单击停止"), StatusBar);
  StatusBar->addWidget(LineSendItem);
  LineSendItem->hide();
  connect(LineSendItem, &TStatusItem::clicked, this, Guarded([this] { LineSend->Stop(); }));
  connect(LineSend, &TLineSendRun::Progress, this, [this](int sent, int total, int) {
    LineSendItem->setText(QStringLiteral("逐行 %1/%2").arg(sent).arg(total));
    LineSendItem->show();
  });
  connect(LineSend, &TLineSendRun::Finished, this, [this](bool, const QString& message) {
    LineSendItem->hide();
    Memo1->AppendLine(LogStamp() + QStringLiteral(" 逐行发送】 ") + message);
  });
}

TFrmLineSend* TFrmMain::LineSendWindow() {
  if (lineSendWindow_ == nullptr) {
    lineSendWindow_ = new TFrmLineSend(
        *LineSend, [this] { return Memo2->toPlainText(); }, [this] { return Codec->Encoding(); }, this);
  }
  return lineSendWindow_;
}

bool TFrmMain::SendTagged(const QString& tag, TSendForm form) {
  form.echo = QStringLiteral("[%1] ").arg(tag) + form.echo;
  return SendFormed(form);
}
