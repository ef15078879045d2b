#pragma once
// 流控: the flow-control choice, in the 设置 menu and as a status-bar item that always shows the active
// one. Applied at each opening and at once while the port is open; remembered across runs.

#include <QObject>
#include <QString>
#include <array>

#include "FlowChoice.h"

class QAction;
class QMenu;
class QStatusBar;
class TComm;
class TStatusItem;

// Writes the flow control into the component's settings (an open port is reconfigured by the setters).
// Lines the flow control does not drive are left at the levels given.
void ApplyFlow(TComm& comm, TFlowInForce flow, bool dtrOn, bool rtsOn);
void ApplyFlow(TComm& comm, TFlowChoice choice, bool dtrOn, bool rtsOn);
// The flow control of the port each way, read back from its device where it can say.
TFlowInForce FlowInForce(const TComm& comm);

class TFlowControl : public QObject {
  Q_OBJECT
 public:
  TFlowControl(QMenu& settings, QStatusBar& bar, QObject* parent);

  // The flow each way: the one choice, unless a client of the shared port set the two ways apart.
  TFlowInForce Flow() const { return flow_; }
  // What holds output back: the choice, when both ways agree.
  TFlowChoice Choice() const { return flow_.Output; }
  void Choose(TFlowChoice choice);
  // A client of the shared port changed the flow control of the open port: the menu and the item show
  // it, and the next opening takes it. The same both ways, it is remembered as the choice.
  void Follow(TFlowInForce flow);

  QMenu* Menu = nullptr;
  TStatusItem* Item = nullptr;
  std::array<QAction*, kFlowChoices.size()> Actions{};

 signals:
  void Changed(TFlowChoice choice);

 private:
  void Show();

  TFlowInForce flow_;
};
