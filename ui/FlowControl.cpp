/*
 * Turns a flow-control choice into port settings, menu entries, a status-bar item and a remembered
 * key. Text holds the wording and the key for each choice, and the name, key and tooltip functions
 * draw on it. A menu click goes to Choose, which stores the choice, refreshes the display and
 * emits Changed if it differs from before; the port itself is set up only by ApplyFlow, which a
 * caller must run.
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

struct TFlowText {
  const char* key;
  QString name;
  QString mnemonic;
  QString toolTip;
};

TFlowText Text(TFlowChoice choice) {
  switch (choice) {
    case TFlowChoice::None:
      return {"none", QStringLiteral("无"), QStringLiteral("无(&N)"),
              QStringLiteral("不做流控：0x11 和 0x13 与其他字节一样收发，适合二进制数据")};
    case TFlowChoice::RtsCts:
      return {"rtscts", QStringLiteral("RTS/CTS"), QStringLiteral("RTS/CTS(&R)"),
              QStringLiteral("硬件流控：CTS 为低时暂停发送，接收来不及时拉低 RTS")};
    case TFlowChoice::DsrDtr:
      return {"dsrdtr", QStringLiteral("DSR/DTR"), QStringLiteral("DSR/DTR(&D)"),
              QStringLiteral("硬件流控：DSR 为低时暂停发送，接收来不及时拉低 DTR")};
    case TFlowChoice::XonXoff:
      // XON/XOFF leaves the switch and is served by the return below, so a value outside the enum
      // gets the same text and the function returns on each path.
      break;
  }
  return {
      "xonxoff", QStringLiteral("XON/XOFF"), QStringLiteral("XON/XOFF(&X)"),
      QStringLiteral("软件流控：收到 XOFF (0x13) 暂停发送，XON (0x11) 继续；数据中的 0x11、0x13 会被吞掉")};
}

}  // namespace

QString FlowName(TFlowChoice choice) {
  return Text(choice).name;
}

QString FlowKey(TFlowChoice choice) {
  return QString::fromLatin1(Text(choice).key);
}

TFlowChoice FlowFromKey(const QString& key) {
  for (TFlowChoice choice : kFlowChoices) {
    // A key saved for a choice this system lacks is treated like an unknown one: "dsrdtr" read on
    // Linux gives XON/XOFF.
    if (FlowKey(choice) == key && FlowAvailable(choice)) {
      return choice;
    }
  }
  return TFlowChoice::XonXoff;
}

bool FlowAvailable(TFlowChoice choice) {
#ifdef Q_OS_LINUX
  return choice != TFlowChoice::DsrDtr;
#else
  static_cast<void>(choice);
  return true;
#endif
}

void ApplyFlow(TComm& comm, TFlowChoice choice, bool dtrOn, bool rtsOn) {
  const bool xon = choice == TFlowChoice::XonXoff;
  const bool rtsCts = choice == TFlowChoice::RtsCts;
  const bool dsrDtr = choice == TFlowChoice::DsrDtr;
  comm.SetOutx_XonXoffFlow(xon);
  comm.SetInx_XonXoffFlow(xon);
  comm.SetOutx_CtsFlow(rtsCts);
  // The handshake takes precedence over the requested level: with RTS/CTS chosen, rtsOn has no
  // effect, and with another choice it alone decides between enable and disable. DTR below follows
  // the same pattern.
  comm.SetRtsControl(rtsCts  ? TRtsControl::RtsHandshake
                     : rtsOn ? TRtsControl::RtsEnable
                             : TRtsControl::RtsDisable);
  comm.SetOutx_DsrFlow(dsrDtr);
  comm.SetDtrControl(dsrDtr  ? TDtrControl::DtrHandshake
                     : dtrOn ? TDtrControl::DtrEnable
                             : TDtrControl::DtrDisable);
}

TFlowControl::TFlowControl(QMenu& settings, QStatusBar& bar, QObject* parent) : QObject(parent) {
  Menu = settings.addMenu(QStringLiteral("流控(&F)"));
  Menu->setObjectName(QStringLiteral("MenuFlow"));
  Menu->setToolTipsVisible(true);
  auto* group = new QActionGroup(this);
  for (std::size_t i = 0; i < kFlowChoices.size(); ++i) {
    const TFlowChoice choice = kFlowChoices[i];
    const TFlowText text = Text(choice);
    QAction* action = Menu->addAction(text.mnemonic);
    action->setObjectName(QStringLiteral("ActionFlow_") + QString::fromLatin1(text.key));
    action->setCheckable(true);
    action->setEnabled(FlowAvailable(choice));
    action->setToolTip(FlowAvailable(choice) ? text.toolTip
                                             : QStringLiteral("Linux 的串口驱动没有 DSR/DTR 握手，无法使用"));
    group->addAction(action);
    connect(action, &QAction::triggered, this, Guarded([this, choice] { Choose(choice); }));
    Actions[i] = action;
  }

  Item = new TStatusItem("StatusFlow", QString(), QString(), &bar);
  Item->SetChoices(Menu);
  bar.addWidget(Item);

  // The remembered choice is set directly and not through Choose, so construction neither writes
  // the setting again nor emits Changed.
  choice_ = FlowFromKey(Remembered(kFlowKey, FlowKey(TFlowChoice::XonXoff)));
  Show();
}

void TFlowControl::Choose(TFlowChoice choice) {
  if (!FlowAvailable(choice)) {
    choice = TFlowChoice::XonXoff;
  }
  // Compared before choice_ is overwritten; choosing the active entry again still saves and
  // redraws but emits nothing.
  const bool changed = choice != choice_;
  choice_ = choice;
  Remember(kFlowKey, FlowKey(choice));
  Show();
  if (changed) {
    emit Changed(choice);
  }
}

void TFlowControl::Show() {
  for (std::size_t i = 0; i < kFlowChoices.size(); ++i) {
    // setChecked does not emit triggered, so refreshing the marks does not lead back into Choose.
    Actions[i]->setChecked(kFlowChoices[i] == choice_);
  }
  Item->setText(QStringLiteral("流控: ") + FlowName(choice_));
  Item->setToolTip(Text(choice_).toolTip + QStringLiteral("\n单击选择流控方式"));
}
