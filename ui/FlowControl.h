#pragma once
// 流控: the flow-control choice, in the 设置 menu and as a status-bar item that always shows the active
// one. Applied at each opening and at once while the port is open; remembered across runs.

#include <QObject>
#include <QString>
#include <array>

class QAction;
class QMenu;
class QStatusBar;
class TComm;
class TStatusItem;

enum class TFlowChoice { None, XonXoff, RtsCts, DsrDtr };

inline constexpr std::array<TFlowChoice, 4> kFlowChoices = {TFlowChoice::None, TFlowChoice::XonXoff,
                                                            TFlowChoice::RtsCts, TFlowChoice::DsrDtr};

// "无", "XON/XOFF", "RTS/CTS", "DSR/DTR".
QString FlowName(TFlowChoice choice);
// The word kept in the settings file, and back; an unknown word gives XON/XOFF, the component's default.
QString FlowKey(TFlowChoice choice);
TFlowChoice FlowFromKey(const QString& key);
// Whether this system's serial driver can do it (Linux has no DSR/DTR handshake).
bool FlowAvailable(TFlowChoice choice);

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
