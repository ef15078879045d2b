/*
 * Drives a share server from a small window and shows its state. The controls hold the choices:
 * Start reads them and passes them to the server, and ShowState reads them again to word the
 * label. ShowState is the common refresh after a start, a stop or a changed choice, while the
 * server's signals keep the client list current. A failed start leaves its reason in problem_,
 * which ShowState puts before the server's state.
 */
#include "TFrmShare.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Preferences.h"

namespace {

const QString kPortKey = QStringLiteral("share/port");
const QString kAllKey = QStringLiteral("share/allAddresses");
const QString kModeKey = QStringLiteral("share/rfc2217");
constexpr int kDefaultPort = 7000;

}  // namespace

// Qt::Window gives it a window of its own even when it has a parent, which still owns it.
TFrmShare::TFrmShare(TComm& comm, QWidget* parent) : QWidget(parent, Qt::Window), server_(comm) {
  setObjectName(QStringLiteral("FrmShare"));
  setWindowTitle(tr("共享端口"));
  CreateControls();
  connect(&server_, &TShareServer::ClientJoined, this, &TFrmShare::Joined);
  connect(&server_, &TShareServer::ClientLeft, this, &TFrmShare::Left);
  connect(&server_, &TShareServer::ClientDropped, this, &TFrmShare::Dropped);
  // Needed once here, as CreateControls leaves the button and the state label without text.
  ShowState();
}

void TFrmShare::CreateControls() {
  sePort = new QSpinBox(this);
  sePort->setObjectName(QStringLiteral("sePort"));
  sePort->setRange(1, 65535);
  // The spin box brings a stored number outside 1 to 65535 into that range.
  sePort->setValue(Remembered(kPortKey, kDefaultPort));
  sePort->setToolTip(tr("客户端连接的 TCP 端口"));

  cbMode = new QComboBox(this);
  cbMode->setObjectName(QStringLiteral("cbMode"));
  cbMode->addItem(tr("原始字节（tcp://）"));
  cbMode->addItem(tr("RFC 2217：客户端可设置波特率和控制线（rfc2217://）"));
  // Index 0 is raw and 1 is RFC 2217. Start, ShowState and the handler that stores the mode test
  // for index 1, so the order of the items must stay.
  cbMode->setCurrentIndex(Remembered(kModeKey, false) ? 1 : 0);

  cbAllAddresses = new QCheckBox(tr("监听所有地址（其他机器也能连接）"), this);
  cbAllAddresses->setObjectName(QStringLiteral("cbAllAddresses"));
  cbAllAddresses->setChecked(Remembered(kAllKey, false));
  cbAllAddresses->setToolTip(tr("不勾选时只监听 127.0.0.1，只有本机的程序能连接"));

  lbWarning =
      new QLabel(tr("警告：共享没有密码，也不加密。网络上任何能连到本机这个端口的人，都能看到设备的输出、"
                    "向设备发送数据；RFC 2217 方式下还能改线路设置、拨动 DTR/RTS "
                    "使设备复位。只在可信的网络上这样做；更稳妥的是只监听 127.0.0.1，"
                    "让别人通过 SSH 隧道连接。"),
                 this);
  lbWarning->setObjectName(QStringLiteral("lbWarning"));
  lbWarning->setWordWrap(true);
  lbWarning->setStyleSheet(QStringLiteral("color: #b00000;"));

  btnStart = new QPushButton(this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  lbState = new QLabel(this);
  lbState->setObjectName(QStringLiteral("lbState"));
  lbState->setWordWrap(true);
  lbState->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lstClients = new QListWidget(this);
  lstClients->setObjectName(QStringLiteral("lstClients"));

  auto* form = new QFormLayout;
  form->addRow(tr("端口(&P)："), sePort);
  form->addRow(tr("方式(&M)："), cbMode);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(cbAllAddresses);
  layout->addWidget(lbWarning);
  auto* row = new QHBoxLayout;
  row->addWidget(btnStart);
  row->addWidget(lbState, 1);
  layout->addLayout(row);
  layout->addWidget(new QLabel(tr("已连接的客户端（最多 %1 个）：").arg(TShareServer::MaxClients), this));
  layout->addWidget(lstClients, 1);
  resize(460, 380);

  // The handlers are connected after the remembered values are set, so filling the controls
  // neither stores them again nor runs ShowState early.
  connect(sePort, &QSpinBox::valueChanged, this, [](int port) { Remember(kPortKey, port); });
  connect(cbMode, &QComboBox::currentIndexChanged, this, [this](int index) {
    Remember(kModeKey, index == 1);
    ShowState();
  });
  connect(cbAllAddresses, &QCheckBox::toggled, this, [this](bool on) {
    Remember(kAllKey, on);
    ShowState();
  });
  connect(btnStart, &QPushButton::clicked, this, [this] {
    if (server_.IsListening()) {
      Stop();
    } else {
      Start();
    }
  });
}

bool TFrmShare::Start() {
  const TShareServer::TMode mode =
      cbMode->currentIndex() == 1 ? TShareServer::TMode::Rfc2217 : TShareServer::TMode::Raw;
  const QHostAddress address =
      cbAllAddresses->isChecked() ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
  // Cleared first, because the result below is read from problem_: an old failure would make a
  // successful start return false.
  problem_.clear();
  // The spin box's range of 1 to 65535 fits quint16, so the cast loses nothing.
  if (!server_.Listen(mode, address, static_cast<quint16>(sePort->value()))) {
    problem_ = tr("无法在端口 %1 上共享：%2。请换一个端口再试").arg(sePort->value()).arg(server_.ErrorText());
  }
  lstClients->clear();
  ShowState();
  return problem_.isEmpty();
}

// Dropping problem_ lets ShowState fall through to the plain "not shared" text instead of an
// earlier failure.
void TFrmShare::Stop() {
  server_.Close();
  problem_.clear();
  lstClients->clear();
  ShowState();
}

void TFrmShare::ShowState() {
  const bool on = server_.IsListening();
  lbWarning->setVisible(cbAllAddresses->isChecked());
  // Locked while listening: the label below is worded from these controls, so they must keep the
  // values that Listen was given.
  for (QWidget* choice : std::initializer_list<QWidget*>{sePort, cbMode, cbAllAddresses}) {
    choice->setEnabled(!on);
  }
  btnStart->setText(on ? tr("停止共享(&S)") : tr("开始共享(&S)"));
  // A failure stays shown through later calls, such as one after a changed mode, until problem_ is
  // cleared.
  if (!problem_.isEmpty()) {
    lbState->setText(problem_);
  } else if (on) {
    const QString where = cbAllAddresses->isChecked() ? tr("所有地址") : QStringLiteral("127.0.0.1");
    const QString scheme = cbMode->currentIndex() == 1 ? QStringLiteral("rfc2217") : QStringLiteral("tcp");
    lbState->setText(tr("正在共享：%1 的端口 %2，客户端用 %3://本机地址:%2 连接")
                         .arg(where)
                         .arg(server_.Port())
                         .arg(scheme));
  } else {
    lbState->setText(tr("未共享"));
  }
}

void TFrmShare::Joined(const QString& address) {
  lstClients->addItem(address);
}

void TFrmShare::Left(const QString& address) {
  const QList<QListWidgetItem*> found = lstClients->findItems(address, Qt::MatchExactly);
  for (QListWidgetItem* item : found) {
    // Deleting an item also takes it out of its list widget; found is a separate list, so the loop
    // is not disturbed.
    delete item;
  }
}

void TFrmShare::Dropped(const QString& address, TShareServer::TDropReason reason) {
  Left(address);
  // A refusal is written straight to the label and lasts only until the next ShowState. A client
  // dropped for slowness goes out through Note instead, and the label stays as it is.
  if (reason == TShareServer::TDropReason::TooMany) {
    problem_.clear();
    lbState->setText(tr("已拒绝 %1：已有 %2 个客户端").arg(address).arg(TShareServer::MaxClients));
    return;
  }
  emit Note(tr("共享客户端 %1 接收太慢（积压超过 %2 MB），已断开它；端口照常工作")
                .arg(address)
                .arg(TShareServer::MaxQueued / (1024 * 1024)));
}
