// Automation: the auto-reply rules answer the received stream through the send button's road.
#include <QAction>
#include <QMenu>

#include "Application.h"
#include "AutoReplyEngine.h"
#include "EncodingMenu.h"
#include "SendForm.h"
#include "TFrmAutoReply.h"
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
}

bool TFrmMain::SendTagged(const QString& tag, TSendForm form) {
  form.echo = QStringLiteral("[%1] ").arg(tag) + form.echo;
  return SendFormed(form);
}
