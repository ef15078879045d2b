// Automation: the auto-reply rules answer the received stream, and 逐行发送 sends a list of commands one
// after another, both through the send button's road.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "Application.h"
#include "AutoReplyEngine.h"
#include "EncodingMenu.h"
#include "HexText.h"
#include "LineSendRun.h"
#include "LogStamp.h"
#include "ModemLines.h"
#include "ReceiveMemo.h"
#include "ScriptRunner.h"
#include "SendForm.h"
#include "SendMenus.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TFrmAutoReply.h"
#include "TFrmLineSend.h"
#include "TFrmMain.h"
#include "TFrmScript.h"
#include "TextCodec.h"

// Codec, EncodingChoice, the menus and the status bar must exist before this runs, as they are
// used at once. Memo1 and SendMenus are reached only from the callbacks.
void TFrmMain::BindAutomation() {
  // A reply goes only while the port is open, as the timer's sends; counted, echoed and captured.
  AutoReply = new TAutoReplyEngine(
      [this](const TAutoReplyRule& rule) {
        const QString tag = rule.name.isEmpty() ? tr("自动应答") : rule.name;
        // With the port closed, && returns false before anything is formed or sent. The result
        // tells the engine whether the reply was accepted.
        return PortOpen && SendTagged(tag, FormSend(rule.reply, rule.hex, ReplyOptions(rule), *Codec));
      },
      this);
  // The Chosen signal reports later choices only, so the current encoding is handed over once by
  // hand.
  AutoReply->SetEncoding(Codec->Encoding());
  AutoReplyWindow = new TFrmAutoReply(*AutoReply, this);
  connect(EncodingChoice, &TEncodingMenu::Chosen, AutoReply, &TAutoReplyEngine::SetEncoding);
  connect(this, &TFrmMain::PortSwitched, AutoReply, &TAutoReplyEngine::PortSwitched);
  connect(this, &TFrmMain::BlockReceived, this,
          Guarded([this](const QByteArray& block) { AutoReply->Received(block); }));

  ActionAutoReply = MenuTools->addAction(tr("自动应答(&A)…"));
  ActionAutoReply->setObjectName(QStringLiteral("ActionAutoReply"));
  ActionAutoReply->setToolTip(tr("收到某段内容时自动发送应答，例如停止 U-Boot 的自动启动"));
  connect(ActionAutoReply, &QAction::triggered, this, Guarded([this] {
            AutoReplyWindow->show();
            AutoReplyWindow->raise();
            AutoReplyWindow->activateWindow();
          }));

  // Each line with the send box's line ending after it, and its checksum.
  LineSend = new TLineSendRun(
      [this](const QString& line, int number) {
        // A copy: forcing the ending on below applies to this line only and leaves the send menu's
        // own setting unchanged.
        TSendOptions options = SendMenus->Options();
        options.endingAtEnd = true;
        return PortOpen && SendTagged(tr("逐行 %1").arg(number), FormSend(line, false, options, *Codec));
      },
      this);
  LineSend->SetEncoding(Codec->Encoding());
  connect(EncodingChoice, &TEncodingMenu::Chosen, LineSend, &TLineSendRun::SetEncoding);
  connect(this, &TFrmMain::PortSwitched, LineSend, &TLineSendRun::PortSwitched);
  connect(this, &TFrmMain::BlockReceived, this,
          Guarded([this](const QByteArray& block) { LineSend->Received(block); }));
  ActionLineSend = MenuSend->addAction(tr("逐行发送(&L)…"));
  ActionLineSend->setObjectName(QStringLiteral("ActionLineSend"));
  ActionLineSend->setToolTip(tr("把发送框或文本文件逐行发送，每行等设备的提示符回来再发下一行"));
  connect(ActionLineSend, &QAction::triggered, this, Guarded([this] {
            // The first call creates the window and the next two get the same one. Raising and
            // activating bring it forward if it is already open behind another.
            LineSendWindow()->show();
            LineSendWindow()->raise();
            LineSendWindow()->activateWindow();
          }));
  LineSendItem = new TStatusItem("LineSendItem", QString(), tr("逐行发送中；单击停止"), StatusBar);
  StatusBar->addWidget(LineSendItem);
  // Stays hidden until the first Progress; Finished hides it again however the run ended.
  LineSendItem->hide();
  connect(LineSendItem, &TStatusItem::clicked, this, Guarded([this] { LineSend->Stop(); }));
  connect(LineSend, &TLineSendRun::Progress, this, [this](int sent, int total, int) {
    LineSendItem->setText(tr("逐行 %1/%2").arg(sent).arg(total));
    LineSendItem->show();
  });
  connect(LineSend, &TLineSendRun::Finished, this, [this](bool, const QString& message) {
    LineSendItem->hide();
    Memo1->AppendLine(LogStamp() + tr(" 逐行发送】 ") + message);
  });
  BindScripts();
}

namespace {

// A script's bytes echoed as text, or as hex pairs when they hold control bytes other than line breaks
// and tabs.
QString ScriptEcho(const QByteArray& bytes, const TTextCodec& codec) {
  // One control byte turns the whole echo to hex: 41 0D 0A is shown as text, but in 41 03 42 all
  // three bytes become hex.
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20, so
    // any non-ASCII text would be echoed as hex.
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\r' && b != '\n' && b != '\t') || b == 0x7F) {
      return QString::fromLatin1(BytesToHexText(bytes));
    }
  }
  return codec.DecodeAll(bytes);
}

}  // namespace

void TFrmMain::BindScripts() {
  // Triggering the action flips the line, so it is done only when the level differs: now true and
  // on false triggers once, equal values do nothing. Going through the action keeps the buttons
  // and remembered levels in step. The action is disabled when the port has no lines or flow
  // control drives the line, and the script's request is then dropped.
  auto setLine = [this](QAction* action, bool now, bool on) {
    if (PortOpen && now != on && action->isEnabled()) {
      action->trigger();
    }
  };
  Scripts = new TScriptRunner(
      TScriptActions{[this](const QByteArray& bytes) {
                       return PortOpen && SendTagged(tr("脚本"), TSendForm{bytes, ScriptEcho(bytes, *Codec)});
                     },
                     [this, setLine](bool on) { setLine(ModemLines->ActionDtr, ModemLines->DtrOn(), on); },
                     [this, setLine](bool on) { setLine(ModemLines->ActionRts, ModemLines->RtsOn(), on); }},
      this);
  // The script reads the stream as the receive area does, with a decoder of its own.
  auto codec = std::make_shared<TTextCodec>(Codec->Encoding());
  connect(this, &TFrmMain::BlockReceived, this, Guarded([this, codec](const QByteArray& block) {
            if (Scripts->Running()) {
              // Taken afresh for each block, so an encoding chosen while a script runs applies
              // from the next block on.
              codec->SetEncoding(Codec->Encoding());
              Scripts->Received(codec->Decode(block));
            }
          }));
  connect(this, &TFrmMain::PortSwitched, this, Guarded([this, codec](bool open) {
            // Reset on opening as well as closing, so decoding starts anew with each session; only
            // closing stops the script.
            codec->Reset();
            if (!open) {
              Scripts->Stop(tr("串口已关闭，脚本已停止"));
            }
          }));
  connect(Scripts, &TScriptRunner::Log, this,
          [this](const QString& text) { Memo1->AppendLine(LogStamp() + tr(" 脚本】 ") + text); });
  connect(Scripts, &TScriptRunner::Finished, this,
          [this](bool, const QString& message) { Memo1->AppendLine(LogStamp() + tr(" 脚本】 ") + message); });
  ActionScript = MenuTools->addAction(tr("脚本(&J)…"));
  ActionScript->setObjectName(QStringLiteral("ActionScript"));
  ActionScript->setToolTip(tr("用 JavaScript 脚本发送、等待设备的回答并记录结果"));
  connect(ActionScript, &QAction::triggered, this, Guarded([this] {
            ScriptWindow()->show();
            ScriptWindow()->raise();
            ScriptWindow()->activateWindow();
          }));
}

// Creates the window on first use and returns the same one afterwards. Its start callback answers
// with an empty string when the script has started, otherwise with the reason to show.
TFrmScript* TFrmMain::ScriptWindow() {
  if (scriptWindow_ == nullptr) {
    scriptWindow_ = new TFrmScript(
        *Scripts,
        [this](const QString& code, const QString& name) -> QString {
          if (!PortOpen) {
            return tr("没有运行：请先打开串口");
          }
          // A snapshot of the settings as the boxes show them at the start; later changes do not
          // reach this copy. toInt gives 0 for text that is not a number.
          TScriptPort port;
          port.name = Comm1->CommName();
          port.baud = ComboBox2->currentText().toInt();
          port.parity = ComboBox3->currentText();
          port.dataBits = ComboBox4->currentText().toInt();
          port.stopBits = ComboBox5->currentText();
          return Scripts->Start(code, name, port, Codec->Encoding()) ? QString()
                                                                     : tr("已有脚本在运行：请先停止它");
        },
        this);
  }
  return scriptWindow_;
}

TFrmLineSend* TFrmMain::LineSendWindow() {
  if (lineSendWindow_ == nullptr) {
    // Text and encoding are passed as functions, so the window gets what is current when it asks,
    // not what was there when it was created.
    lineSendWindow_ = new TFrmLineSend(
        *LineSend, [this] { return Memo2->toPlainText(); }, [this] { return Codec->Encoding(); }, this);
  }
  return lineSendWindow_;
}

bool TFrmMain::SendTagged(const QString& tag, TSendForm form) {
  // The tag goes into the echo only, never into the bytes sent: tag 脚本 with echo AT is shown as
  // [脚本] AT. The form is taken by value, so the caller's own is not altered. The echo is appended
  // rather than passed through arg, so a percent sign in it stays as it is.
  form.echo = QStringLiteral("[%1] ").arg(tag) + form.echo;
  return SendFormed(form);
}
