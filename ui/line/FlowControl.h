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

// Writes the choice into the component's settings (an open port is reconfigured by the setters). Lines
// the choice does not drive are left at the levels given.
void ApplyFlow(TComm& comm, TFlowChoice choice, bool dtrOn, bool rtsOn);

class TFlowControl : public QObject {
  Q_OBJECT
 public:
  TFlowControl(QMenu& settings, QStatusBar& bar, QObject* parent);

  TFlowChoice Choice() const { return choice_; }
  void Choose(TFlowChoice choice);

  QMenu* Menu = nullptr;
  TStatusItem* Item = nullptr;
  std::array<QAction*, kFlowChoices.size()> Actions{};

 signals:
  void Changed(TFlowChoice choice);

 private:
  void Show();

  TFlowChoice choice_ = TFlowChoice::XonXoff;
};
