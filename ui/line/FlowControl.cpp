/*
 * Keeps one flow choice in step across the menu, the status item and the saved settings, and
 * writes a choice into a TComm. A menu click runs Choose, which stores, remembers and redraws
 * before it emits Changed, so a receiver already finds the new value in Choice(). TFlowControl
 * does not call ApplyFlow itself; whoever holds the port has to.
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

// Every setting is written each time, so nothing of the previous mode stays on. With RtsCts, RTS
// goes to the handshake and rtsOn is ignored, while DTR still follows dtrOn.
void ApplyFlow(TComm& comm, TFlowChoice choice, bool dtrOn, bool rtsOn) {
  const bool xon = choice == TFlowChoice::XonXoff;
  const bool rtsCts = choice == TFlowChoice::RtsCts;
  const bool dsrDtr = choice == TFlowChoice::DsrDtr;
  comm.SetOutx_XonXoffFlow(xon);
  comm.SetInx_XonXoffFlow(xon);
  comm.SetOutx_CtsFlow(rtsCts);
  comm.SetRtsControl(rtsCts  ? TRtsControl::RtsHandshake
                     : rtsOn ? TRtsControl::RtsEnable
                             : TRtsControl::RtsDisable);
  comm.SetOutx_DsrFlow(dsrDtr);
  comm.SetDtrControl(dsrDtr  ? TDtrControl::DtrHandshake
                     : dtrOn ? TDtrControl::DtrEnable
                             : TDtrControl::DtrDisable);
}

TFlowControl::TFlowControl(QMenu& settings, QStatusBar& bar, QObject* parent) : QObject(parent) {
  Menu = settings.addMenu(tr("流控(&F)"));
  Menu->setObjectName(QStringLiteral("MenuFlow"));
  Menu->setToolTipsVisible(true);
  // An action group is exclusive by default, so checking one choice unchecks the others.
  auto* group = new QActionGroup(this);
  for (std::size_t i = 0; i < kFlowChoices.size(); ++i) {
    const TFlowChoice choice = kFlowChoices[i];
    const TFlowText text = FlowText(choice);
    QAction* action = Menu->addAction(text.mnemonic);
    action->setObjectName(QStringLiteral("ActionFlow_") + QString::fromLatin1(text.key));
    action->setCheckable(true);
    // An unavailable choice is greyed out rather than left out, so Actions keeps the same indexes
    // as kFlowChoices, which Show relies on.
    action->setEnabled(FlowAvailable(choice));
    action->setToolTip(FlowAvailable(choice) ? text.toolTip
                                             : tr("Linux 的串口驱动没有 DSR/DTR 握手，无法使用"));
    group->addAction(action);
    connect(action, &QAction::triggered, this, Guarded([this, choice] { Choose(choice); }));
    Actions[i] = action;
  }

  Item = new TStatusItem("StatusFlow", QString(), QString(), &bar);
  Item->SetChoices(Menu);
  bar.addWidget(Item);

  // A first run has none: XON/XOFF would swallow every 0x11 and 0x13 of the binary protocols this
  // program is mostly used with.
  choice_ = FlowFromKey(Remembered(kFlowKey, FlowKey(TFlowChoice::None)));
  // Changed is not emitted for the restored choice, since nothing can be connected yet; the owner
  // reads it through Choice().
  Show();
}

// An unavailable choice becomes None before it is compared or saved. Picking the active choice
// again saves and redraws but emits nothing.
void TFlowControl::Choose(TFlowChoice choice) {
  if (!FlowAvailable(choice)) {
    choice = TFlowChoice::None;
  }
  const bool changed = choice != choice_;
  choice_ = choice;
  Remember(kFlowKey, FlowKey(choice));
  Show();
  if (changed) {
    emit Changed(choice);
  }
}

// setChecked does not emit triggered, so redrawing never leads back into Choose.
void TFlowControl::Show() {
  for (std::size_t i = 0; i < kFlowChoices.size(); ++i) {
    Actions[i]->setChecked(kFlowChoices[i] == choice_);
  }
  Item->setText(tr("流控: ") + FlowName(choice_));
  Item->setToolTip(FlowText(choice_).toolTip + tr("\n单击选择流控方式"));
}
