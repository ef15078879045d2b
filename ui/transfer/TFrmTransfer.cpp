/*
 * Lets the user choose a protocol and files or a folder, starts a transfer on run_ and shows how
 * it goes. Open() picks the direction, and ShowDirection() refits the shared name box and its
 * labels to it. Start() collects the widgets into a job, checks it and hands it to run_; from then
 * on the run's Progress and Finished signals drive the labels and the bar. run_ is held by
 * reference and must outlive the window. While it is running, the direction stays fixed and the
 * input controls are disabled.
 */
#include "TFrmTransfer.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Application.h"
#include "Dialogs.h"
#include "LrzszProcess.h"
#include "Preferences.h"
#include "TransferRun.h"
#include "TransferText.h"

namespace {

// The constructor reads these keys and Start() writes them; renaming one loses the value users
// have stored.
const QString kProtocolKey = QStringLiteral("transfer/protocol");
const QString kFolderKey = QStringLiteral("transfer/folder");

QString DefaultFolder() {
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // Falls back to the home folder when the platform names no download folder.
  return downloads.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::HomeLocation) : downloads;
}

QLabel* InfoLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Lets the user copy a file name or an error message out of the window.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// portProblem and baud are functions, not values, because the port can change while the window
// exists; they are called again on each start. folder_ begins with the folder of the last accepted
// receive job, or the default one.
TFrmTransfer::TFrmTransfer(TTransferRun& run, std::function<QString()> portProblem,
                           std::function<qint64()> baud, QWidget* parent)
    : QWidget(parent, Qt::Window),
      run_(run),
      portProblem_(std::move(portProblem)),
      baud_(std::move(baud)),
      folder_(Remembered(kFolderKey, DefaultFolder())) {
  setObjectName(QStringLiteral("FrmTransfer"));
  setWindowTitle(tr("发送文件"));

  cbProtocol = new QComboBox(this);
  cbProtocol->setObjectName(QStringLiteral("cbProtocol"));
  // Items are added in the order of TransferChoices(), so the box's index is also the index of the
  // choice; Job() and ChoiceChanged() depend on that.
  for (const TTransferChoice& choice : TransferChoices()) {
    cbProtocol->addItem(choice.caption);
  }
  cbProtocol->setCurrentIndex(TransferChoiceIndex(Remembered(kProtocolKey, QStringLiteral("ymodem"))));
  cbProtocol->setToolTip(
      tr("U-Boot 的 loady 用 YMODEM，loadx 用 XMODEM-1K；Linux 上的 rz/sz 用 ZMODEM。"
         "带 (lrzsz) 的一项由 lrzsz 的程序传输"));
  lbWhat = new QLabel(this);
  edWhat = new QLineEdit(this);
  edWhat->setObjectName(QStringLiteral("edWhat"));
  lbWhat->setBuddy(edWhat);
  btnBrowse = new QPushButton(tr("浏览(&B)…"), this);
  btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  btnStart = new QPushButton(tr("开始(&S)"), this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnCancel = new QPushButton(tr("取消(&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setToolTip(tr("停止传输，并通知对方取消（CAN CAN）"));
  btnCancel->setEnabled(false);
  // Enter presses the button that has the focus, as in a dialog: the window works with Tab and Enter.
  for (QPushButton* button : {btnBrowse, btnStart, btnCancel}) {
    button->setAutoDefault(true);
  }
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName(QStringLiteral("pbProgress"));
  // The bar counts thousandths, not bytes, because its range is an int and a file size may not fit
  // in one.
  pbProgress->setRange(0, 1000);
  pbProgress->setValue(0);
  pbProgress->setTextVisible(false);
  lbFile = InfoLabel("lbFile", this);
  lbBytes = InfoLabel("lbBytes", this);
  lbRate = InfoLabel("lbRate", this);
  lbBlock = InfoLabel("lbBlock", this);
  lbStatus = InfoLabel("lbStatus", this);
  lbStatus->setWordWrap(true);

  auto* protocolLabel = new QLabel(tr("协议(&P)："), this);
  protocolLabel->setBuddy(cbProtocol);
  auto* what = new QHBoxLayout;
  what->addWidget(edWhat, 1);
  what->addWidget(btnBrowse);
  auto* form = new QFormLayout;
  form->addRow(protocolLabel, cbProtocol);
  form->addRow(lbWhat, what);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnStart);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(pbProgress);
  for (QLabel* label : {lbFile, lbBytes, lbRate, lbBlock, lbStatus}) {
    layout->addWidget(label);
  }
  layout->addStretch(1);
  setTabOrder(cbProtocol, edWhat);
  setTabOrder(edWhat, btnBrowse);
  setTabOrder(btnBrowse, btnStart);
  setTabOrder(btnStart, btnCancel);
  resize(520, 300);

  // Connected after the index is set and all widgets exist: ChoiceChanged() writes to lbStatus,
  // which is created after the box.
  connect(cbProtocol, &QComboBox::currentIndexChanged, this, Guarded([this] { ChoiceChanged(); }));
  connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] { Browse(); }));
  connect(btnStart, &QPushButton::clicked, this, Guarded([this] { Start(); }));
  connect(edWhat, &QLineEdit::returnPressed, this, Guarded([this] { Start(); }));
  // Only asks the run to stop. The controls come back when Finished arrives, so they stay locked
  // until the transfer has really ended.
  connect(btnCancel, &QPushButton::clicked, this, Guarded([this] { run_.Cancel(); }));
  connect(&run_, &TTransferRun::Progress, this,
          Guarded([this](const TTransferProgress& progress) { ShowProgress(progress); }));
  connect(&run_, &TTransferRun::Finished, this, Guarded([this](const TTransferResult& result) {
    ShowRunning(false);
    ShowResult(result);
  }));
  // Fills in the title, label, name box and tooltips for the starting direction, and ends in the
  // first check for the lrzsz program.
  ShowDirection();
}

void TFrmTransfer::Open(bool send) {
  // The old text must be stored before send_ changes, since send_ selects where it goes, and
  // before ShowDirection() overwrites the box. During a transfer the request for the other
  // direction is ignored and the window is merely shown.
  if (!run_.Running() && send != send_) {
    // Each direction keeps its own text in the name box.
    (send_ ? files_ : folder_) = edWhat->text();
    send_ = send;
  }
  // Again each time: lrzsz may have been installed meanwhile.
  ShowDirection();
  show();
  raise();
  activateWindow();
  // The protocol box is disabled during a transfer and could not take the focus.
  if (!run_.Running()) {
    cbProtocol->setFocus();
  }
}

void TFrmTransfer::ShowDirection() {
  setWindowTitle(send_ ? tr("发送文件") : tr("接收文件"));
  lbWhat->setText(send_ ? tr("文件(&F)：") : tr("保存到(&F)："));
  edWhat->setText(send_ ? files_ : folder_);
  edWhat->setToolTip(send_ ? tr("要发送的文件；YMODEM 和 ZMODEM 可一次发送多个，每个用双引号括起")
                           : tr("收到的文件放在这个文件夹；同名文件不会被覆盖，新文件名后加编号"));
  btnBrowse->setToolTip(send_ ? tr("选择要发送的文件") : tr("选择保存的文件夹"));
  // Sending and receiving use different lrzsz programs, so the check is repeated for the new
  // direction.
  ChoiceChanged();
}

TTransferJob TFrmTransfer::Job() const {
  TTransferJob job;
  job.send = send_;
  // value() gives a default choice for an index out of range, such as the -1 of an empty box.
  job.choice = TransferChoices().value(cbProtocol->currentIndex());
  if (send_) {
    job.files = SplitFileList(edWhat->text());
  } else {
    job.folder = edWhat->text().trimmed();
  }
  // Asked for here, so the job carries the rate in force at the moment of starting.
  job.baud = baud_();
  job.senderTimings = SenderTimings;
  job.receiverTimings = ReceiverTimings;
  return job;
}

void TFrmTransfer::Start() {
  if (run_.Running()) {
    return;
  }
  const TTransferJob job = Job();
  // The port is checked first and the job only if the port is fine, so one problem is shown at a
  // time.
  QString problem = portProblem_();
  if (problem.isEmpty()) {
    problem = JobProblem(job);
  }
  if (!problem.isEmpty()) {
    lbStatus->setText(problem);
    return;
  }
  // Stored after the checks, so a refused job does not replace the remembered protocol or folder.
  Remember(kProtocolKey, job.choice.key);
  if (!job.send) {
    Remember(kFolderKey, job.folder);
  }
  // Wiped before the run starts, so nothing of the last transfer remains beside the new one and
  // later progress is not erased.
  lbFile->clear();
  lbBytes->clear();
  lbRate->clear();
  lbBlock->clear();
  lbStatus->setText(job.send ? tr("等待对方开始接收…") : tr("等待对方开始发送…"));
  pbProgress->setValue(0);
  if (run_.Start(job)) {
    ShowRunning(true);
  }
}

void TFrmTransfer::Browse() {
  if (send_) {
    const QStringList current = SplitFileList(edWhat->text());
    // The dialog opens where the first listed file lies: "/srv/fw/a.bin" gives "/srv/fw".
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current[0]).path();
    const QStringList files = Dialogs().OpenFileNames(this, tr("选择要发送的文件"), folder);
    // An empty list means the dialog was cancelled, and the name box keeps its text.
    if (!files.isEmpty()) {
      edWhat->setText(JoinFileList(files));
    }
  } else {
    const QString folder = Dialogs().ExistingDirectory(this, tr("选择保存接收文件的文件夹"));
    if (!folder.isEmpty()) {
      edWhat->setText(folder);
    }
  }
}

void TFrmTransfer::ChoiceChanged() {
  // During a transfer lbStatus belongs to the run, and a hint about programs must not replace its
  // message.
  if (run_.Running()) {
    return;
  }
  const TTransferChoice choice = TransferChoices().value(cbProtocol->currentIndex());
  if (!choice.lrzsz) {
    lbStatus->clear();
    return;
  }
  // The file arguments are left empty because only the program's name is needed for the lookup.
  const QString program = send_ ? LrzszSendCommand(choice.protocol, choice.zmodem, {}).program
                                : LrzszReceiveCommand(choice.protocol, choice.zmodem, {}).program;
  // Looks through the PATH and gives an empty string when the program is not there. This is a
  // hint; the start button stays enabled.
  if (QStandardPaths::findExecutable(program).isEmpty()) {
    lbStatus->setText(tr("没有找到 %1：它属于 lrzsz。请安装 Debian 软件包 lrzsz"
                         "（sudo apt-get install lrzsz），或改用内置的 XMODEM / YMODEM。")
                          .arg(program));
  } else {
    lbStatus->clear();
  }
}

void TFrmTransfer::ShowRunning(bool running) {
  cbProtocol->setEnabled(!running);
  edWhat->setEnabled(!running);
  btnBrowse->setEnabled(!running);
  btnStart->setEnabled(!running);
  btnCancel->setEnabled(running);
  // The focus goes where the next Enter is wanted.
  (running ? btnCancel : btnStart)->setFocus();
}

void TFrmTransfer::ShowProgress(const TTransferProgress& progress) {
  const TTransferStatus& status = progress.status;
  // Taken from the run and not from the widgets, so the text describes the job that was started.
  const TTransferJob& job = run_.Job();
  qint64 done = 0;
  qint64 total = progress.total;
  if (job.choice.lrzsz) {
    // With lrzsz the count shown is the bytes on the line, since an external program does the
    // transfer; file name and block details are filled in from the job.
    done = progress.lineBytes;
    lbFile->setText(
        tr("文件：%1").arg(job.send ? QFileInfo(job.files.value(0)).fileName() : QStringLiteral("—")));
    lbBytes->setText(tr("线路字节：%1").arg(done));
    lbBlock->setText(tr("块：由 %1 传输").arg(job.choice.caption));
  } else {
    // Sending counts over all files of the job, receiving over the current file.
    done = job.send ? status.totalBytes : status.fileBytes;
    QString file = status.file.name.isEmpty() ? QStringLiteral("—") : status.file.name;
    if (job.send && job.files.size() > 1) {
      // The cap matters once the last file is done: with 3 files and filesDone at 3, the number
      // stays at 3 instead of 4.
      file += tr("（第 %1 个，共 %2 个）")
                  .arg(qMin<qsizetype>(status.filesDone + 1, job.files.size()))
                  .arg(job.files.size());
    }
    lbFile->setText(tr("文件：%1").arg(file));
    // A negative total means the size is not known, so the count stands alone.
    lbBytes->setText(total >= 0 ? tr("字节：%1 / %2").arg(done).arg(total) : tr("字节：%1").arg(done));
    lbBlock->setText(tr("块：%1 字节，%2%3    重试：%4    对方应答：%5")
                         .arg(status.blockSize)
                         .arg(status.crc ? QStringLiteral("CRC-16") : tr("校验和"),
                              status.streaming ? tr("，不等应答") : QString())
                         .arg(status.retries)
                         .arg(status.lastAnswer.isEmpty() ? QStringLiteral("—") : status.lastAnswer));
  }
  // The built-in protocols use the bytes of the whole run, because the elapsed time covers the
  // whole run too; when receiving, done starts afresh with another file.
  const qint64 rateBytes = job.choice.lrzsz ? done : status.totalBytes;
  QString rate = tr("速率：%1    用时：%2")
                     .arg(RateText(rateBytes, progress.elapsedMs), DurationText(progress.elapsedMs));
  const QString left = TimeLeftText(done, total, progress.elapsedMs);
  if (!left.isEmpty()) {
    rate += tr("    剩余：%1").arg(left);
  }
  lbRate->setText(rate);
  // Skipped for an unknown or zero total, which also avoids dividing by zero; the bar then keeps
  // its value.
  if (total > 0) {
    pbProgress->setRange(0, 1000);
    // Computed in 64 bits and narrowed after the clamp: 300000 of 1048576 bytes gives 286. The
    // clamp holds the bar at 1000 if more bytes arrive than announced.
    pbProgress->setValue(static_cast<int>(qBound(qint64{0}, done * 1000 / total, qint64{1000})));
  }
}

void TFrmTransfer::ShowResult(const TTransferResult& result) {
  // Fills the bar even when the size was unknown and it stood at 0. After any other end it stays
  // where the transfer stopped.
  if (result.state == TTransferState::Done) {
    pbProgress->setRange(0, 1000);
    pbProgress->setValue(1000);
  }
  lbStatus->setText(TransferEndText(run_.Job().send, result));
}
