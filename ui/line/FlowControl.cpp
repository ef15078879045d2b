/*
 * Translates a flow choice into the component's output and input settings and back, and keeps the
 * menu, the status item and the settings file in step with it. A choice made here runs through
 * Choose, which stores, remembers and shows it, then emits Changed if it differs. A change made at
 * the port comes in through Follow, which emits nothing because the port already has it. Both end
 * in Show, which draws everything from flow_, so flow_ must be set first.
 */
#include "FlowControl.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>

#include "Application.h"
#include "Preferences.h"
#include "StatusItem.h"
#include "TComm.h"

namespace {

const QString kFlowKey = QStringLiteral("line/flowControl");

}  // namespace

// Every setting is written on each call, so what an earlier choice turned on is turned off again.
// With Output XonXoff, Input RtsCts and dtrOn false, XON/XOFF is on for output only, RTS goes to
// handshake whatever rtsOn says, and DTR is disabled.
void ApplyFlow(TComm& comm, TFlowInForce flow, bool dtrOn, bool rtsOn) {
  comm.SetOutx_XonXoffFlow(flow.Output == TFlowChoice::XonXoff);
  comm.SetInx_XonXoffFlow(flow.Input == TFlowChoice::XonXoff);
  comm.SetOutx_CtsFlow(flow.Output == TFlowChoice::RtsCts);
  comm.SetRtsControl(flow.Input == TFlowChoice::RtsCts ? TRtsControl::RtsHandshake
                     : rtsOn                           ? TRtsControl::RtsEnable
                                                       : TRtsControl::RtsDisable);
  comm.SetOutx_DsrFlow(flow.Output == TFlowChoice::DsrDtr);
  comm.SetDtrControl(flow.Input == TFlowChoice::DsrDtr ? TDtrControl::DtrHandshake
                     : dtrOn                           ? TDtrControl::DtrEnable
                                                       : TDtrControl::DtrDisable);
}

void ApplyFlow(TComm& comm, TFlowChoice choice, bool dtrOn, bool rtsOn) {
  ApplyFlow(comm, {choice, choice}, dtrOn, rtsOn);
}

TFlowInForce FlowInForce(const TComm& comm) {
  const TLineFlow flow = comm.FlowInForce();
  return {FlowChoiceOf(OutputWay(flow)), FlowChoiceOf(InputWay(flow))};
}

TFlowControl::TFlowControl(QMenu& settings, QStatusBar& bar, QObject* parent) : QObject(parent) {
  Menu = settings.addMenu(tr("流控(&F)"));
  Menu->setObjectName(QStringLiteral("MenuFlow"));
  Menu->setToolTipsVisible(true);
  auto* group = new QActionGroup(this);
  for (std::size_t i = 0; i < kFlowChoices.size(); ++i) {
    const TFlowChoice choice = kFlowChoices[i];
    const TFlowText text = FlowText(choice);
    QAction* action = Menu->addAction(text.mnemonic);
    action->setObjectName(QStringLiteral("ActionFlow_") + QString::fromLatin1(text.key));
    action->setCheckable(true);
    action->setEnabled(FlowAvailable(choice));
    action->setToolTip(FlowAvailable(choice) ? text.toolTip
                                             : tr("Linux 的串口驱动没有 DSR/DTR 握手，无法使用"));
    group->addAction(action);
    // Connected to triggered, not toggled: the setChecked calls in Show must not lead back into
    // Choose.
    connect(action, &QAction::triggered, this, Guarded([this, choice] { Choose(choice); }));
    Actions[i] = action;
  }

  Item = new TStatusItem("StatusFlow", QString(), QString(), &bar);
  Item->SetChoices(Menu);
  bar.addWidget(Item);

  // A first run has none: XON/XOFF would swallow every 0x11 and 0x13 of the binary protocols this
  // program is mostly used with.
  const TFlowChoice remembered = FlowFromKey(Remembered(kFlowKey, FlowKey(TFlowChoice::None)));
  // Only shown, not applied: no Changed is emitted for the remembered choice.
  flow_ = {remembered, remembered};
  Show();
}

void TFlowControl::Choose(TFlowChoice choice) {
  if (!FlowAvailable(choice)) {
    choice = TFlowChoice::None;
  }
  const TFlowInForce flow{choice, choice};
  // Both ways are compared, so choosing XonXoff while the ways stand at XonXoff and None counts as
  // a change.
  const bool changed = flow != flow_;
  flow_ = flow;
  Remember(kFlowKey, FlowKey(choice));
  Show();
  if (changed) {
    emit Changed(choice);
  }
}

void TFlowControl::Follow(TFlowInForce flow) {
  flow_ = flow;
  // Ways set apart have no single key, so the settings file then keeps its earlier word.
  if (flow.Output == flow.Input) {
    Remember(kFlowKey, FlowKey(flow.Output));
  }
  Show();
}

void TFlowControl::Show() {
  // Set apart, the two ways are none of the menu's choices.
  const bool alike = flow_.Output == flow_.Input;
  for (std::size_t i = 0; i < kFlowChoices.size(); ++i) {
    Actions[i]->setChecked(alike && kFlowChoices[i] == flow_.Output);
  }
  Item->setText(tr("流控: ") + FlowName(flow_));
  Item->setToolTip(
      (alike ? FlowText(flow_.Output).toolTip : tr("共享端口的客户端为发送和接收设置了不同的流控")) +
      tr("\n单击选择流控方式"));
}
