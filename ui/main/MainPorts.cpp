// A port's whole life beyond the switch: the port list kept current as devices come and go, a port that
// hangs up closed as the switch closes it, and 自动重连 reopening it when the same device is back.
#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "Application.h"
#include "LogStamp.h"
#include "NetConnect.h"
#include "NetPorts.h"
#include "PortAccess.h"
#include "PortChoice.h"
#include "PortEvents.h"
#include "PortList.h"
#include "PortMessages.h"
#include "PortWatch.h"
#include "Preferences.h"
#include "ReceiveMemo.h"
#include "Reconnect.h"
#include "RuntimeFolder.h"
#include "StatusItem.h"
#include "TComm.h"
#include "TFrmMain.h"

namespace {

const QString kReconnectKey = QStringLiteral("ports/reconnect");
// Besides the list's changes, how often a waiting reconnect looks again: a device node can appear before
// its permissions are set, and the change that sets them is not always seen.
constexpr int kRetryMs = 1000;

qint64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QStringList ListedPorts(const QComboBox* box) {
  QStringList paths;
  for (int i = 0; i < box->count(); ++i) {
    paths.append(box->itemData(i).toString());
  }
  return paths;
}

}  // namespace

void TFrmMain::BindPorts() {
  Reconnect = std::make_unique<TReconnect>();
  // The virtual devices' folder is made now if need be, so that the watch need not look at all of /tmp.
  if (PortSources().virtualPorts == ports::SystemPortSources().virtualPorts) {
    std::string error;
    const int folder = ports::OpenRuntimeFolder(ports::RuntimeFolderPath(), true, error);
    if (folder >= 0) {
      ::close(folder);
    }
  }
  // Only the system's places come with udev's events; a tree of a test's own is watched as folders.
  const bool withUdev =
      ports::TPortEvents::UdevRuns() && PortSources().devices == ports::SystemPortSources().devices;
  PortWatch = new TPortWatch(TPortWatch::PortFolders(withUdev), withUdev, this);
  connect(PortWatch, &TPortWatch::Changed, this, Guarded([this] {
            RefreshPortList();
            TryReconnect();
          }));

  ActionReconnect = MenuSettings->addAction(tr("自动重连(&R)"));
  ActionReconnect->setObjectName(QStringLiteral("ActionReconnect"));
  ActionReconnect->setToolTip(tr("串口断开后，同一设备回来时自动重新打开"));
  ActionReconnect->setCheckable(true);
  ActionReconnect->setChecked(Remembered(kReconnectKey, false));
  connect(ActionReconnect, &QAction::toggled, this, Guarded([this](bool on) {
            Remember(kReconnectKey, on);
            if (!on) {
              Reconnect->GiveUp();
              ShowReconnectWait();
            }
          }));
  ReconnectTimer = new QTimer(this);
  ReconnectTimer->setInterval(kRetryMs);
  ReconnectWaiting = new TStatusItem("StatusReconnect", tr("等待重连"),
                                     tr("串口已断开，等待同一设备回来后自动重新打开；"
                                        "单击打开串口或取消 设置 → 自动重连 即停止等待"),
                                     StatusBar);
  StatusBar->addWidget(ReconnectWaiting);
  ReconnectWaiting->hide();
  connect(ReconnectTimer, &QTimer::timeout, this, Guarded([this] {
            RefreshPortList();
            TryReconnect();
          }));

  // The user's own choices end a wait: the switch, or another port picked or typed.
  connect(btnSwitch, &QPushButton::clicked, this, Guarded([this] {
            Reconnect->GiveUp();
            ShowReconnectWait();
            // A port kept in the list while it was open leaves it once closed, if it is gone.
            if (!PortOpen) {
              RefreshPortList();
            }
          }));
  connect(ComboBox1, &QComboBox::activated, this, Guarded([this](int) {
            Reconnect->Chose(ChosenPort(ComboBox1));
            ShowReconnectWait();
          }));
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, Guarded([this](const QString&) {
            Reconnect->Chose(ChosenPort(ComboBox1));
            ShowReconnectWait();
          }));
  connect(ComboBox1, &QComboBox::currentTextChanged, this,
          Guarded([this](const QString&) { ComboBox1->setToolTip(ChosenPort(ComboBox1)); }));
}

void TFrmMain::RefreshPortList() {
  QStringList paths = ListedPorts(ComboBox1);
  ListSerialPorts(paths);
  AppendNetPorts(paths);
  FillPortList(ComboBox1, paths, PortOpen ? Comm1->CommName() : QString());
}

void TFrmMain::OpenComm1() {
  try {
    // A port across the network was reached on a thread of its own: its outcome is what opens now.
    if (NetOpened_) {
      const TCommDeviceFactory usual = Comm1->DeviceFactory();
      Comm1->SetDeviceFactory(PreOpenedFactory(Comm1->CommName(), NetOpened_, usual));
      try {
        Comm1->OpenPort();
      } catch (...) {
        Comm1->SetDeviceFactory(usual);
        throw;
      }
      Comm1->SetDeviceFactory(usual);
    } else {
      Comm1->OpenPort();
    }
  } catch (const ECommsError& error) {
    // Linux names the reason; the first line stays the component's own message.
    const QString path = Comm1->CommName();
    const QString reason =
        IsNetworkPort(path)
            ? NetOpenFailureReason(error.SystemError(), path)
            : OpenFailureReason(error.SystemError(),
                                QString::fromStdString(ports::MissingGroup(NativePath(path))));
    if (reason.isEmpty()) {
      throw;
    }
    throw ECommsError(std::string(error.what()) + '\n' + reason.toStdString(), error.SystemError());
  }
  // A raw network port takes no line settings at all; the status bar says so instead.
  if (!Comm1->LineSettingsTaken() && Comm1->AppliesLineSettings()) {
    // The line would run at a speed other than the one shown: nothing read or sent would make sense.
    const std::uint32_t rate = Comm1->BaudRate();
    Comm1->ClosePort();
    throw ECommsError("Error opening serial port\n" + BaudRefusedReason(rate).toStdString());
  }
  Reconnect->Opened(Comm1->CommName(), PathFromNative(PortSources().byId), ListedPorts(ComboBox1),
                    SteadyMs());
  if (IsNetworkPort(Comm1->CommName())) {
    RememberNetPort(Comm1->CommName());
  }
}

void TFrmMain::PortLost() {
  if (!PortOpen) {
    return;
  }
  const QString port = Comm1->CommName();
  const int error = Comm1->HangupError();
  btnSwitchClick();
  // Timed sending rests until the port is back; its tick box keeps the user's choice.
  Timer1->stop();
  Memo1->AppendLine(PortLostLine(LogStamp(), port, error));
  Reconnect->Lost(ActionReconnect->isChecked(), SteadyMs());
  RefreshPortList();
  TryReconnect();
}

void TFrmMain::ShowReconnectWait() {
  ReconnectWaiting->setVisible(!PortOpen && Reconnect->Waiting());
}

void TFrmMain::TryReconnect() {
  ShowReconnectWait();
  if (NetConnect->Busy()) {
    return;  // its outcome looks again (NetConnectFinished)
  }
  if (PortOpen || !Reconnect->Waiting()) {
    ReconnectTimer->stop();
    return;
  }
  const QString path = Reconnect->Candidate(ListedPorts(ComboBox1));
  if (path.isEmpty()) {
    Reconnect->Absent();
  } else if (Reconnect->WaitLeft(SteadyMs()) == 0) {
    const QString chosen = ChosenPort(ComboBox1);
    ChoosePort(ComboBox1, path);
    try {
      btnSwitchClick();
    } catch (const std::exception&) {
      // Not ready yet (its permissions may still be being set): a later change or tick tries again.
      ChoosePort(ComboBox1, chosen);
      Reconnect->Failed(SteadyMs());
    }
    if (NetConnect->Busy()) {
      NetReconnecting_ = true;
      ReconnectTimer->stop();
      return;
    }
    if (PortOpen) {
      Memo1->AppendLine(PortBackLine(LogStamp(), path));
      ReconnectTimer->stop();
      ShowReconnectWait();
      return;
    }
  }
  // The next look: at the end of the back-off, and at least once a second meanwhile.
  const qint64 left = Reconnect->WaitLeft(SteadyMs());
  ReconnectTimer->start(static_cast<int>(left > 0 ? std::min<qint64>(left, kRetryMs) : kRetryMs));
}
