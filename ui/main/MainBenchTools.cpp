// Tools for a day at the bench, wired into the menus and the status bar: line ending and checksum of
// sends, the frame gap of received data, the quick-send window and continuous capture.
#include <QAction>
#include <QByteArray>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "Application.h"
#include "CaptureControl.h"
#include "ChoiceMenu.h"
#include "FrameGapMenu.h"
#include "ReceiveMemo.h"
#include "SendForm.h"
#include "SendMenus.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TFrmMain.h"
#include "TFrmQuickSend.h"
#include "TextCodec.h"

void TFrmMain::BindBenchTools() {
  ActionQuickSend = MenuSend->addAction(tr("快捷发送(&Q)…"));
  ActionQuickSend->setObjectName(QStringLiteral("ActionQuickSend"));
  ActionQuickSend->setToolTip(tr("打开常用指令列表，单击发送或按顺序全部发送"));
  connect(ActionQuickSend, &QAction::triggered, this, Guarded([this] {
            QuickSend()->show();
            QuickSend()->raise();
            QuickSend()->activateWindow();
          }));
  MenuSend->addSeparator();
  SendMenus = new TSendMenus(MenuSend);
  // The send box's tip shows what a send puts on the line, in order.
  const auto showOrder = [this] {
    Memo2->setToolTip(SendOrderText(SendMenus->Options(), cbsendHex->isChecked()));
  };
  showOrder();
  connect(SendMenus->Ending, &TChoiceMenu::Changed, this, showOrder);
  connect(SendMenus->Checksum, &TChoiceMenu::Changed, this, showOrder);
  connect(SendMenus->EndingAtEnd, &QAction::toggled, this, showOrder);
  connect(cbsendHex, &QCheckBox::toggled, this, showOrder);

  FrameGap = new TFrameGapMenu(MenuSettings);
  Comm1->SetReadIntervalTimeout(static_cast<std::uint32_t>(FrameGap->Milliseconds()));
  connect(FrameGap, &TFrameGapMenu::Changed, this,
          [this](int ms) { Comm1->SetReadIntervalTimeout(static_cast<std::uint32_t>(ms)); });

  auto* lamp = new TStatusItem("CaptureItem", QString(), QString(), StatusBar);
  StatusBar->addWidget(lamp);
  // Files go where the receive area is saved to.
  Capture = new TCaptureControl(
      MenuTools, lamp, [this] { return edPath->text(); },
      [this](const QString& line) { Memo1->AppendLine(line); });
}

TFrmQuickSend* TFrmMain::QuickSend() {
  if (quickSend_ == nullptr) {
    // Every entry goes the way btnSend's text does (in the chosen encoding), and only while the port is
    // open, as the timer's; a refused one stops a run of them.
    quickSend_ = new TFrmQuickSend(
        [this](const TQuickEntry& entry) {
          return PortOpen && SendFormed(FormSend(entry.text, entry.hex, EntryOptions(entry), *Codec));
        },
        this);
  }
  return quickSend_;
}

QString TFrmMain::ReceiveMark(const QByteArray& block) const {
  return ChecksumMark(SendMenus->ReceiveCheck(), block);
}

void TFrmMain::CaptureReceived(const QByteArray& block, const QString& mark) {
  Capture->SetEncoding(Codec->Encoding());
  Capture->Received(block, mark);
}
