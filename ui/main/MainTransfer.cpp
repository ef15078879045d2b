// Files over the line (工具 → 发送文件… / 接收文件…): while a transfer runs, the received bytes are the
// transfer's rather than the receive area's, its bytes go to Comm1's bounded writer a stretch at a time,
// and the area gets one stamped line as it starts and one as it ends.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

#include "Application.h"
#include "FrameGapMenu.h"
#include "LogStamp.h"
#include "ReceiveMemo.h"
#include "SendHold.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TFrmTransfer.h"
#include "TransferRun.h"
#include "TransferText.h"

namespace {

// A free function has no tr(), so the context is named by hand; it has to stay "TFrmMain" for the
// translation to be found.
QString TransferTag() {
  return QCoreApplication::translate("TFrmMain", " 文件传输】 ");
}

}  // namespace

// Comm1's present handlers are moved into wrappers that put the transfer first or beside them. A
// handler assigned to Comm1 after this would replace the wrapper and cut the transfer off, so such
// assignments belong before this call.
void TFrmMain::BindTransfer() {
  Transfer = new TTransferRun(
      TTransferLine{
          [this](const QByteArray& bytes) {
            // False means that nothing was taken, because the port is closed or the request was
            // refused, and the count stays as it was. The length is narrowed to 16 bits, so one
            // stretch may hold at most 65535 bytes.
            if (!PortOpen || !Comm1->SendBytes(bytes.constData(), static_cast<std::uint16_t>(bytes.size()))) {
              return false;
            }
            TxCount += bytes.size();
            ShowTxCount();
            return true;
          },
          [this] { return static_cast<qint64>(Comm1->OutputWait().Bytes); },
          [this](bool running) {
            // The read gap is at kMinMs only while a transfer runs; its end puts back the one
            // chosen in the FrameGap menu.
            Comm1->SetReadIntervalTimeout(
                static_cast<std::uint32_t>(running ? TFrameGapMenu::kMinMs : FrameGap->Milliseconds()));
          }},
      this);

  // Received blocks go to the transfer while it runs: counted, but not shown, captured, plotted nor
  // answered by the auto-reply rules.
  auto receive = std::move(Comm1->OnReceiveData);
  Comm1->OnReceiveData = [this, receive](QObject* sender, const char* buffer, std::uint16_t length) {
    if (Transfer->Running()) {
      Guarded([this, buffer, length] {
        // The bytes are copied out of the port's buffer, so the transfer does not depend on it
        // after this call.
        Transfer->Received(QByteArray(buffer, length));
        RxCount += length;
        ShowRxCount();
      })();
      return;
    }
    if (receive) {
      receive(sender, buffer, length);
    }
  };
  // The earlier handler runs first, and only then is the transfer told that the line has room.
  // LineRoom is called whether or not a transfer is running.
  auto sendDataEmpty = std::move(Comm1->OnSendDataEmpty);
  Comm1->OnSendDataEmpty = [this, sendDataEmpty](QObject* sender) {
    if (sendDataEmpty) {
      sendDataEmpty(sender);
    }
    Guarded([this] { Transfer->LineRoom(); })();
  };
  // Closing the port under a running transfer has to be reported, as no more data will come to
  // move it on.
  connect(this, &TFrmMain::PortSwitched, this, Guarded([this](bool open) {
            if (!open && Transfer->Running()) {
              Transfer->PortClosed();
            }
          }));

  connect(Transfer, &TTransferRun::Began, this, [this](const QStringList& names, qint64 total) {
    Memo1->AppendLine(LogStamp() + TransferTag() + TransferStartText(Transfer->Job(), names, total));
    TransferItem->setText(Transfer->Job().send ? tr("发送文件") : tr("接收文件"));
    TransferItem->show();
  });
  connect(Transfer, &TTransferRun::Progress, this, [this](const TTransferProgress& progress) {
    // The measure of progress depends on the job: bytes on the line for an lrzsz job, otherwise
    // the total over all files when sending and the bytes of the file when receiving.
    const qint64 done = Transfer->Job().choice.lrzsz ? progress.lineBytes
                        : Transfer->Job().send       ? progress.status.totalBytes
                                                     : progress.status.fileBytes;
    const QString what = Transfer->Job().send ? tr("发送") : tr("接收");
    // With a known total the item shows a whole percentage: 1500 of 4000 bytes gives 37. The
    // bounds keep it within 0 to 100 should the count pass the total. A total of zero or less
    // shows plain bytes, which also avoids dividing by zero.
    TransferItem->setText(progress.total > 0 ? QStringLiteral("%1 %2%").arg(what).arg(qBound(
                                                   qint64{0}, done * 100 / progress.total, qint64{100}))
                                             : tr("%1 %2 字节").arg(what).arg(done));
  });
  connect(Transfer, &TTransferRun::Finished, this, [this](const TTransferResult& result) {
    TransferItem->hide();
    Memo1->AppendLine(LogStamp() + TransferTag() + TransferEndText(Transfer->Job().send, result));
  });

  MenuTools->addSeparator();
  ActionSendFile = MenuTools->addAction(tr("发送文件(&U)…"));
  ActionSendFile->setObjectName(QStringLiteral("ActionSendFile"));
  ActionSendFile->setToolTip(tr("用 XMODEM、YMODEM 或 ZMODEM 把文件发给设备，例如 U-Boot 的 loady"));
  ActionReceiveFile = MenuTools->addAction(tr("接收文件(&D)…"));
  ActionReceiveFile->setObjectName(QStringLiteral("ActionReceiveFile"));
  ActionReceiveFile->setToolTip(tr("用 XMODEM、YMODEM 或 ZMODEM 接收设备发来的文件"));
  connect(ActionSendFile, &QAction::triggered, this, Guarded([this] { TransferWindow()->Open(true); }));
  connect(ActionReceiveFile, &QAction::triggered, this, Guarded([this] { TransferWindow()->Open(false); }));
  TransferItem = new TStatusItem("TransferItem", QString(), tr("文件传输中；单击查看"), StatusBar);
  StatusBar->addWidget(TransferItem);
  TransferItem->hide();
  connect(TransferItem, &TStatusItem::clicked, this,
          Guarded([this] { TransferWindow()->Open(Transfer->Job().send); }));
}

// The window is built at its first use and then kept, owned by the main window.
TFrmTransfer* TFrmMain::TransferWindow() {
  if (transferWindow_ == nullptr) {
    transferWindow_ = new TFrmTransfer(
        *Transfer,
        [this]() -> QString {
          // The text returned is the reason a transfer may not start now; an empty one lets it
          // start. The rest of a held text must go out first, or it would land among the
          // transfer's blocks.
          if (!PortOpen) {
            return tr("请先打开串口");
          }
          if (SendHold->HasRest()) {
            return tr("串口还有未发出的内容：请等它发完再开始传输");
          }
          return {};
        },
        [this] { return ComboBox2->currentText().toLongLong(); }, this);
  }
  return transferWindow_;
}
