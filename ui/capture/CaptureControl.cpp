/*
 * Joins a checkable menu action, two choice menus and a status-bar lamp to one capture object.
 * Received blocks and echoed lines go to the capture while it is active; a refused write, a failed
 * start and the capture's failure handler all end in Fail, which stops it and reports why. Start,
 * Stop and Fail settle capture_ and failed_ before they call ShowState, because the lamp and the
 * action's check mark are worked out from those two.
 */
#include "CaptureControl.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "ChoiceMenu.h"
#include "LogStamp.h"
#include "StatusItem.h"

namespace {

const QColor kOff(0xB0, 0xB0, 0xB0);
const QColor kOn(0x2E, 0xB8, 0x4B);
const QColor kFailed(0xE0, 0x30, 0x30);

// The status text changes at most this often, however fast blocks arrive.
constexpr int kRefreshMs = 500;

}  // namespace

QString SizeText(qint64 bytes) {
  if (bytes < 1024) {
    return QStringLiteral("%1 B").arg(bytes);
  }
  if (bytes < 1024 * 1024) {
    return QStringLiteral("%1 KB").arg(static_cast<double>(bytes) / 1024, 0, 'f', 1);
  }
  if (bytes < qint64{1024} * 1024 * 1024) {
    return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024 * 1024), 0, 'f', 1);
  }
  return QStringLiteral("%1 GB").arg(static_cast<double>(bytes) / (1024 * 1024 * 1024), 0, 'f', 2);
}

TCaptureControl::TCaptureControl(QMenu* toolsMenu, TStatusItem* lamp, std::function<QString()> folder,
                                 std::function<void(const QString&)> report)
    : QObject(toolsMenu), Lamp(lamp), folder_(std::move(folder)), report_(std::move(report)) {
  // QMenu shows no action tooltips unless this is turned on.
  toolsMenu->setToolTipsVisible(true);
  Toggle = toolsMenu->addAction(tr("记录到文件(&R)"));
  Toggle->setObjectName(QStringLiteral("ActionCapture"));
  Toggle->setCheckable(true);
  Toggle->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
  Toggle->setToolTip(tr("把收到的每一块 (和回显的发送) 随时写进保存目录下的 Cap*.txt 或 Cap*.bin"));
  QMenu* form = toolsMenu->addMenu(tr("记录格式(&F)"));
  form->setObjectName(QStringLiteral("MenuCaptureForm"));
  Form = new TChoiceMenu(
      form, QStringLiteral("capture/form"),
      {{tr("&1 文本行"), tr("与接收区相同的带时间的行，按普通字符"),
        static_cast<int>(TCaptureForm::TextLines)},
       {tr("&2 十六进制行"), tr("与接收区相同的带时间的行，按十六进制"),
        static_cast<int>(TCaptureForm::HexLines)},
       {tr("&3 原始字节 (.bin)"), tr("只记收到的字节，原样写入"), static_cast<int>(TCaptureForm::Raw)}},
      static_cast<int>(TCaptureForm::TextLines));
  QMenu* roll = toolsMenu->addMenu(tr("记录分卷(&Z)"));
  roll->setObjectName(QStringLiteral("MenuCaptureRoll"));
  QList<TChoiceMenu::TChoice> sizes;
  int n = 0;
  for (const int mb : {1, 10, 100, 1000}) {
    // The third pass gives "&3 100 MB" with the default mark, and 100 as the stored value. The
    // marked size must stay the same as the 100 passed to the menu below.
    sizes.append({QStringLiteral("&%1 %2 MB%3").arg(++n).arg(mb).arg(mb == 100 ? tr(" (默认)") : QString()),
                  tr("文件到 %1 MB 时另起一个新文件").arg(mb), mb});
  }
  RollMegabytes = new TChoiceMenu(roll, QStringLiteral("capture/rollMegabytes"), sizes, 100);

  Lamp->setToolTip(tr("记录到文件：单击开始或停止"));
  // triggered comes from the user's click or shortcut and not from setChecked, so the setChecked
  // in ShowState cannot start or stop the capture again.
  connect(Toggle, &QAction::triggered, this, [this](bool on) { on ? Start() : Stop(); });
  connect(Lamp, &TStatusItem::clicked, this, [this] { Active() ? Stop() : Start(); });
  connect(&refresh_, &QTimer::timeout, this, [this] { ShowState(); });
  capture_.SetFailureHandler([this](const QString& reason) { Fail(reason); });
  ShowState();
}

// Folder, form and size are read afresh at each start; a menu change during a capture is not
// passed on here and counts from the next start. A size of 100 becomes 104857600 bytes.
void TCaptureControl::Start() {
  TCaptureSettings settings;
  settings.folder = folder_();
  settings.form = static_cast<TCaptureForm>(Form->Value().toInt());
  settings.rollBytes = RollMegabytes->Value().toLongLong() * 1024 * 1024;
  QString error;
  // Cleared before the attempt, so a good start ends an earlier red lamp, while a refused one sets
  // it again in Fail. Fail also unchecks the action, which the click has already checked.
  failed_ = false;
  if (!capture_.Start(settings, &error)) {
    Fail(error);
    return;
  }
  refresh_.start(kRefreshMs);
  ShowState();
}

// A stop asked for by the user clears failed_ even when bytes were lost: the lamp goes grey and
// the loss is told only in the reported line.
void TCaptureControl::Stop() {
  const qint64 lost = capture_.Stop();
  failed_ = false;
  refresh_.stop();
  ShowState();
  if (lost > 0) {
    report_(LogStamp() +
            tr(" 记录】 记录已停止：磁盘 1 秒内未写完，%1 字节未写入；请检查磁盘或文件夹").arg(lost));
  }
}

void TCaptureControl::Received(const QByteArray& block, const QString& mark) {
  if (!capture_.Active()) {
    return;
  }
  // Always the capture's own line, decoded with its own state: the area's decoder forgets a cut character
  // when the display pauses or shows hex, and the capture must not lose it.
  QString error;
  if (!capture_.Received(capture_.Form() == TCaptureForm::Raw ? QString() : LogStamp(), block, mark,
                         &error)) {
    Fail(error);
  }
}

// Active() is tested first, so an echo that comes while nothing is recorded is dropped without
// counting as a failure.
void TCaptureControl::Sent(const QString& echoLine) {
  QString error;
  if (capture_.Active() && !capture_.Shown(echoLine, &error)) {
    Fail(error);
  }
}

// The capture is stopped first so that ShowState finds it inactive and picks the red lamp. The
// count that Stop returns is not used here; the reason is reported instead.
void TCaptureControl::Fail(const QString& error) {
  capture_.Stop();
  failed_ = true;
  refresh_.stop();
  ShowState();
  report_(LogStamp() + tr(" 记录】 记录已停止：") + error);
}

void TCaptureControl::ShowState() {
  Toggle->setChecked(capture_.Active());
  if (capture_.Active()) {
    Lamp->SetDot(kOn);
    Lamp->setText(
        tr("记录: %1  %2").arg(QFileInfo(capture_.FileName()).fileName(), SizeText(capture_.FileSize())));
    // The lamp's text has room for the bare file name only, so the full path goes in the tooltip.
    Lamp->setToolTip(capture_.FileName() + tr("\n单击停止记录"));
  } else {
    Lamp->SetDot(failed_ ? kFailed : kOff);
    Lamp->setText(failed_ ? tr("记录: 已停止 (写入失败)") : tr("记录: 关"));
    Lamp->setToolTip(tr("记录到文件：单击开始"));
  }
}
