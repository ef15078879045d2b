// The line itself, around the body: modem lines and lamps, flow control, line errors, break and held
// output, wired to Comm1 and to the port switch.
#include <QMenu>
#include <QStatusBar>

#include "Application.h"
#include "FlowControl.h"
#include "LineBreak.h"
#include "LineErrors.h"
#include "ModemLines.h"
#include "SendHold.h"
#include "TComm.h"
#include "TFrmMain.h"

void TFrmMain::BindLine() {
  ModemLines = new TModemLines(*Comm1, *MenuSettings, *StatusBar, this);
  FlowControl = new TFlowControl(*MenuSettings, *StatusBar, this);
  LineErrors = new TLineErrors(*MenuTools, *StatusBar, this);
  LineBreak = new TLineBreak(*Comm1, *MenuSend, this);
  SendHold = new TSendHold(*StatusBar, this);
  SendHold->Watch(
      [this] { return Comm1->OutputWait(); },
      [this] { return HoldReason(FlowControl->Choice(), ModemLines->HasLines(), ModemLines->Lines()); });

  Comm1->OnModemStateChange =
      Guarded([this](QObject* sender, std::uint32_t event) { Comm1ModemStateChange(sender, event); });
  // Beside what the receive display binds: the report with the driver's counts.
  Comm1->OnReceiveErrorCounts = [this](QObject*, std::uint32_t mask, const TLineErrorTally& tally) {
    Guarded([this, mask, &tally] { LineErrors->Add(mask, tally); })();
  };
  auto sendDataEmpty = std::move(Comm1->OnSendDataEmpty);
  Comm1->OnSendDataEmpty = [this, sendDataEmpty](QObject* sender) {
    if (sendDataEmpty) {
      sendDataEmpty(sender);
    }
    Guarded([this] { SendQueueRanDry(); })();
  };

  // Every opening takes the flow control shown and the lines' levels chosen for opening.
  connect(this, &TFrmMain::PortOpening, this, [this] {
    ApplyFlow(*Comm1, FlowControl->Flow(), ModemLines->DtrAtOpen(), ModemLines->RtsAtOpen());
  });
  connect(this, &TFrmMain::PortSwitched, this, [this](bool open) {
    ModemLines->PortSwitched(open);
    LineBreak->PortSwitched(open, ModemLines->HasLines());
    SendHold->PortSwitched(open);
  });
  auto showHandshake = [this](TFlowChoice choice) {
    ModemLines->SetHandshake(choice == TFlowChoice::DsrDtr, choice == TFlowChoice::RtsCts);
  };
  showHandshake(FlowControl->Choice());
  // A choice made while the port is open applies at once; the setters reconfigure the line.
  connect(FlowControl, &TFlowControl::Changed, this, [this, showHandshake](TFlowChoice choice) {
    if (PortOpen) {
      ApplyFlow(*Comm1, choice, ModemLines->DtrOn(), ModemLines->RtsOn());
    }
    showHandshake(choice);
  });
}

void TFrmMain::Comm1ModemStateChange(QObject*, std::uint32_t ModemEvent) {
  ModemLines->ModemChanged(ModemEvent);
}

void TFrmMain::SendQueueRanDry() {
  // A notification posted before the queue filled up says nothing about it now.
  if (Comm1->WriteRequestsWaiting() != 0) {
    return;
  }
  const QByteArray rest = SendHold->TakeRest();
  SendHold->Release();
  if (!rest.isEmpty() && PortOpen) {
    SendText(rest);
  }
}

void TFrmMain::OutputRefused(QByteArray rest) {
  // A writer that stopped after a failure refuses everything: the port is gone, not held.
  if (Comm1->OutputWait().WriterEnded) {
    SendHold->Gone();
    return;
  }
  SendHold->Hold(HoldReason(FlowControl->Choice(), ModemLines->HasLines(), ModemLines->Lines()),
                 std::move(rest));
}
