// Ports across the network: the connection is made on a thread of its own while the window goes on (正在连接…
// in the status bar, the switch cancels it), then the port opens as any other; a raw TCP or UDP port says
// in the status bar that line settings do not apply to it. 工具 → 共享端口… shares the open port the other
// way; the line settings its clients set show in the port's lists, the flow control and DTR/RTS in the
// status bar.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <chrono>

#include "Application.h"
#include "CaptureControl.h"
#include "FlowControl.h"
#include "HexText.h"
#include "LogStamp.h"
#include "ModemLines.h"
#include "NetConnect.h"
#include "NetPorts.h"
#include "PortChoice.h"
#include "PortMessages.h"
#include "ReceiveMemo.h"
#include "Reconnect.h"
#include "SendText.h"
#include "SharedControl.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TFrmShare.h"
#include "TextCodec.h"
#include "net/NetAddress.h"

namespace {

qint64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void TFrmMain::BindNetwork() {
  NetConnect = new TNetConnect(this);
  connect(NetConnect, &TNetConnect::Finished, this,
          Guarded([this](std::shared_ptr<TOpenResult> result) { NetConnectFinished(std::move(result)); }));

  ConnectingItem = new TStatusItem("StatusConnecting", tr("正在连接…"),
                                   tr("正在连接网络端口；单击此处或 取消连接 即中止"), StatusBar);
  StatusBar->addWidget(ConnectingItem);
  ConnectingItem->hide();
  connect(ConnectingItem, &QAbstractButton::clicked, this, Guarded([this] {
            if (NetConnect->Busy()) {
              btnSwitch->click();
            }
          }));

  LineSettingsItem = new TStatusItem(
      "StatusLineSettings", tr("线路设置不适用"),
      tr("tcp:// 和 udp:// 端口只传字节：波特率、校验、数据位、停止位和控制线由远端（如 ser2net）"
         "自己的设置决定。要在这里设置线路，请用 rfc2217:// 连接"),
      StatusBar);
  StatusBar->addWidget(LineSettingsItem);
  LineSettingsItem->hide();
  connect(this, &TFrmMain::PortSwitched, this,
          [this](bool open) { LineSettingsItem->setVisible(open && !Comm1->AppliesLineSettings()); });
}

bool TFrmMain::BeginNetConnect() {
  const QString name = Comm1->CommName();
  // A malformed address is refused at once, the usual way.
  if (NetOpened_ || !IsNetworkPort(name) || !ParseNetAddress(name.toStdString())) {
    return false;
  }
  NetConnect->Start(name);
  ShowNetConnecting(true);
  return true;
}

void TFrmMain::ShowNetConnecting(bool connecting) {
  for (QComboBox* list : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) {
    list->setEnabled(!connecting);
  }
  btnSwitch->setText(connecting ? tr("取消连接") : tr("打开串口"));
  ConnectingItem->setToolTip(
      connecting ? tr("正在连接 %1；单击此处或 取消连接 即中止").arg(NetConnect->Name()) : QString());
  ConnectingItem->setVisible(connecting);
}

void TFrmMain::CancelNetConnect() {
  NetConnect->Cancel();
  NetReconnecting_ = false;
  ShowNetConnecting(false);
}

void TFrmMain::NetConnectFinished(std::shared_ptr<TOpenResult> result) {
  ShowNetConnecting(false);
  const bool reconnecting = NetReconnecting_;
  NetReconnecting_ = false;
  NetOpened_ = std::move(result);
  try {
    btnSwitchClick();  // opens with the outcome, as the switch opens any port
  } catch (const std::exception& error) {
    NetOpened_.reset();
    if (!reconnecting) {
      HandleException(error);
      return;
    }
    // The server is not back yet: 自动重连 tries again after its back-off.
    Reconnect->Failed(SteadyMs());
    TryReconnect();
    return;
  }
  NetOpened_.reset();
  if (reconnecting && PortOpen) {
    Memo1->AppendLine(PortBackLine(LogStamp(), Comm1->CommName()));
    ReconnectTimer->stop();
    ShowReconnectWait();
  }
}

void TFrmMain::BindShare() {
  ActionShare = MenuTools->addAction(tr("共享端口(&H)…"));
  ActionShare->setObjectName(QStringLiteral("ActionShare"));
  ActionShare->setToolTip(tr("让网络上的客户端（另一个 Tavrel、pySerial、telnet）一起使用打开的串口"));
  connect(ActionShare, &QAction::triggered, this, Guarded([this] {
            if (ShareWindow == nullptr) {
              ShareWindow = new TFrmShare(*Comm1, this);
              // The port goes first when the window goes: no client may reach it after that.
              connect(Comm1, &QObject::destroyed, ShareWindow, &TFrmShare::Stop);
              TShareServer& server = ShareWindow->Server();
              // What a client sent has gone to the port: counted and echoed as a send, led by its address.
              connect(
                  &server, &TShareServer::ClientSent, this,
                  Guarded([this](const QByteArray& bytes, const QString& address) {
                    TxCount += bytes.size();
                    ShowTxCount();
                    if (CheckBox1->isChecked()) {
                      return;
                    }
                    const QString shown = cbRecHex->isChecked() ? QString::fromLatin1(BytesToHexText(bytes))
                                                                : ReceivedText(bytes);
                    const QString line = EchoLine(LogStamp(), QStringLiteral("[%1] ").arg(address) + shown);
                    Memo1->AppendLine(line, true);
                    Capture->SetEncoding(Codec->Encoding());
                    Capture->Sent(line);
                  }));
              connect(ShareWindow, &TFrmShare::Note, this, Guarded([this](const QString& text) {
                        Memo1->AppendLine(LogStamp() + tr(" 共享】 ") + text);
                      }));
              connect(&server, &TShareServer::LineSet, this,
                      Guarded([this](const QString& address, const TShareLineChange& change) {
                        ShowSharedLine(address, change);
                      }));
              connect(&server, &TShareServer::ControlSet, this,
                      Guarded([this](const QString& address, const TShareControlChange& change) {
                        FollowPort(*FlowControl, *ModemLines, *Comm1);
                        Memo1->AppendLine(LogStamp() + tr(" 共享】 ") + SharedControlNote(address, change));
                      }));
            }
            ShareWindow->show();
            ShareWindow->raise();
            ShareWindow->activateWindow();
          }));
  // RFC 2217 clients see the modem lines as the lamps do.
  auto modemChanged = std::move(Comm1->OnModemStateChange);
  Comm1->OnModemStateChange = [this, modemChanged](QObject* sender, std::uint32_t event) {
    if (modemChanged) {
      modemChanged(sender, event);
    }
    std::uint32_t lines = 0;
    if (ShareWindow != nullptr && Comm1->ModemStatus(lines) == TCommStatus::Ok) {
      ShareWindow->Server().ModemLinesChanged(lines);
    }
  };
  connect(this, &TFrmMain::BlockReceived, this, [this](const QByteArray& block) {
    if (ShareWindow != nullptr) {
      ShareWindow->Server().PortReceived(block.constData(), block.size());
    }
  });
}

void TFrmMain::ShowSharedLine(const QString& address, const TShareLineChange& change) {
  using TSetting = TShareLineChange::TSetting;
  // The lists' entries stand in the order of the enumerations; the baud box shows any rate.
  QComboBox* list = ComboBox2;
  QString name = tr("波特率");
  switch (change.Setting) {
    case TSetting::BaudRate:
      break;
    case TSetting::ByteSize:
      list = ComboBox4;
      name = tr("数据位");
      break;
    case TSetting::Parity:
      list = ComboBox3;
      name = tr("校验位");
      break;
    case TSetting::StopBits:
      list = ComboBox5;
      name = tr("停止位");
      break;
  }
  auto shown = [&](std::uint32_t value) {
    return list == ComboBox2 ? QString::number(value) : list->itemText(static_cast<int>(value));
  };
  if (!change.PortClosed) {
    if (list == ComboBox2) {
      ComboBox2->setEditText(shown(change.InForce));
    } else {
      list->setCurrentIndex(static_cast<int>(change.InForce));
    }
  }
  QString text;
  if (change.PortClosed) {
    text = tr("[%1] 要求%2为 %3，串口未打开，未设置").arg(address, name, shown(change.Asked));
  } else if (change.Refused()) {
    text = tr("[%1] 要求%2为 %3，设备未接受，仍为 %4")
               .arg(address, name, shown(change.Asked), shown(change.InForce));
  } else {
    text = tr("[%1] 将%2设为 %3").arg(address, name, shown(change.InForce));
  }
  Memo1->AppendLine(LogStamp() + tr(" 共享】 ") + text);
}
