/*
 * Lets the user describe a line-by-line send and hands it to a TLineSendRun that does the sending.
 * The button leads to StartOrStop, which saves the settings, has Plan read the controls into a
 * TLineSendPlan and passes that to the run. Progress and the end come back as the run's signals,
 * which set the status label and the button's caption. The window keeps no running state of its
 * own: it asks run_.Running() each time, so caption and action follow the run.
 */
#include "TFrmLineSend.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Application.h"
#include "LineSendRun.h"
#include "Preferences.h"
#include "TextLines.h"

namespace {

// The three values are stored when a run is started, not while they are edited; the file name and
// the prompt are not kept.
const QString kGapKey = QStringLiteral("linesend/gapMs");
const QString kTimeoutKey = QStringLiteral("linesend/timeoutMs");
const QString kFailuresKey = QStringLiteral("linesend/failures");

// A free function has no tr(), so the form's name is given as the context to keep these texts with
// the form's other translations.
QString StartCaption(bool running) {
  return running ? QCoreApplication::translate("TFrmLineSend", "停止(&S)")
                 : QCoreApplication::translate("TFrmLineSend", "开始(&S)");
}

}  // namespace

// The run is held by reference and used by the handlers for as long as the window exists, so it
// must outlive the window. Qt::Window keeps this a separate window even when it has a parent.
TFrmLineSend::TFrmLineSend(TLineSendRun& run, std::function<QString()> boxText,
                           std::function<TEncoding()> encoding, QWidget* parent)
    : QWidget(parent, Qt::Window), run_(run), boxText_(std::move(boxText)), encoding_(std::move(encoding)) {
  setObjectName(QStringLiteral("FrmLineSend"));
  setWindowTitle(tr("逐行发送"));

  rbBox = new QRadioButton(tr("发送框的内容(&B)"), this);
  rbBox->setObjectName(QStringLiteral("rbBox"));
  rbBox->setToolTip(tr("把主窗口发送框里的文字逐行发送"));
  rbBox->setChecked(true);
  rbFile = new QRadioButton(tr("文本文件(&F)："), this);
  rbFile->setObjectName(QStringLiteral("rbFile"));
  rbFile->setToolTip(tr("把一个文本文件逐行发送"));
  edFile = new QLineEdit(this);
  edFile->setObjectName(QStringLiteral("edFile"));
  edFile->setToolTip(tr("要逐行发送的文本文件"));
  btnBrowse = new QPushButton(tr("浏览(&W)…"), this);
  btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
  btnBrowse->setToolTip(tr("选择文本文件"));
  // Radio buttons with one parent exclude each other, so without the two groups checking rbPrompt
  // would uncheck rbBox. The groups make source and wait independent choices.
  auto* source = new QButtonGroup(this);
  source->addButton(rbBox);
  source->addButton(rbFile);

  rbPrompt = new QRadioButton(tr("等待提示符(&P)："), this);
  rbPrompt->setObjectName(QStringLiteral("rbPrompt"));
  rbPrompt->setToolTip(tr("每发一行，等设备在行首显示这个提示符后再发下一行"));
  rbPrompt->setChecked(true);
  edPrompt = new QLineEdit(this);
  edPrompt->setObjectName(QStringLiteral("edPrompt"));
  edPrompt->setToolTip(tr("默认是开始前收到的最后一行，例如 U-Boot 的 “=> ”"));
  rbGap = new QRadioButton(tr("固定间隔(&G)："), this);
  rbGap->setObjectName(QStringLiteral("rbGap"));
  rbGap->setToolTip(tr("每发一行，等这么久再发下一行"));
  seGap = new QSpinBox(this);
  seGap->setObjectName(QStringLiteral("seGap"));
  // The range comes before the value because a spin box clamps to its current range: with the
  // default of 0 to 99, a gap of 500 would become 99.
  seGap->setRange(0, 600000);
  seGap->setSuffix(QStringLiteral(" ms"));
  seGap->setValue(Remembered(kGapKey, 500));
  auto* wait = new QButtonGroup(this);
  wait->addButton(rbPrompt);
  wait->addButton(rbGap);
  seTimeout = new QSpinBox(this);
  seTimeout->setObjectName(QStringLiteral("seTimeout"));
  seTimeout->setRange(100, 600000);
  seTimeout->setSuffix(QStringLiteral(" ms"));
  seTimeout->setToolTip(tr("一行发出后等提示符最多等这么久，超时即停止"));
  seTimeout->setValue(Remembered(kTimeoutKey, 5000));
  edFailures = new QPlainTextEdit(this);
  edFailures->setObjectName(QStringLiteral("edFailures"));
  edFailures->setToolTip(tr("设备的回答里出现其中任何一行文字时立即停止，并指出是第几行"));
  edFailures->setFixedHeight(56);
  // The built-in patterns, one per line, are only the fallback when no list has been remembered.
  QStringList failures;
  for (const TPattern& p : DefaultFailurePatterns()) {
    failures.append(p.text);
  }
  edFailures->setPlainText(Remembered(kFailuresKey, failures.join(u'\n')));
  btnStart = new QPushButton(StartCaption(false), this);
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnStart->setToolTip(tr("开始逐行发送；发送中再按一次即停止"));
  lbStatus = new QLabel(this);
  lbStatus->setObjectName(QStringLiteral("lbStatus"));
  lbStatus->setWordWrap(true);

  auto* form = new QFormLayout;
  form->addRow(rbBox);
  auto* file = new QHBoxLayout;
  file->addWidget(edFile, 1);
  file->addWidget(btnBrowse);
  form->addRow(rbFile, file);
  form->addRow(rbPrompt, edPrompt);
  form->addRow(rbGap, seGap);
  auto* timeoutLabel = new QLabel(tr("每行超时(&T)："), this);
  timeoutLabel->setBuddy(seTimeout);
  form->addRow(timeoutLabel, seTimeout);
  auto* failuresLabel = new QLabel(tr("失败标志(&E)："), this);
  failuresLabel->setBuddy(edFailures);
  form->addRow(failuresLabel, edFailures);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnStart);
  buttons->addWidget(lbStatus, 1);
  layout->addLayout(buttons);
  resize(520, 300);

  // textEdited fires for the user's typing but not for setText, so TakePrompt filling the field
  // does not count as typing. Nothing resets the flag: once typed, even if then emptied, the
  // prompt stays the user's for the life of the window.
  connect(edPrompt, &QLineEdit::textEdited, this, [this] { promptTyped_ = true; });
  connect(edFile, &QLineEdit::textEdited, this, [this] { rbFile->setChecked(true); });
  connect(btnBrowse, &QPushButton::clicked, this, Guarded([this] {
            const QString path = QFileDialog::getOpenFileName(this, tr("选择要逐行发送的文件"));
            if (!path.isEmpty()) {
              edFile->setText(path);
              // setText does not emit textEdited, so the handler above does not run and the file
              // choice has to be checked here.
              rbFile->setChecked(true);
            }
          }));
  connect(btnStart, &QPushButton::clicked, this, Guarded([this] { StartOrStop(); }));
  connect(&run_, &TLineSendRun::Progress, this, [this](int sent, int total, int line) {
    lbStatus->setText(tr("已发送 %1/%2 行（第 %3 行）").arg(sent).arg(total).arg(line));
  });
  // Also reached when the run ends by itself, so the caption returns to start without a click.
  // Success and failure are shown alike, by their message.
  connect(&run_, &TLineSendRun::Finished, this, [this](bool, const QString& message) {
    btnStart->setText(StartCaption(false));
    lbStatus->setText(message);
  });
}

void TFrmLineSend::showEvent(QShowEvent* event) {
  TakePrompt();
  QWidget::showEvent(event);
}

// Called at every show, so a reopened window offers the latest prompt. During a run the field is
// left alone and goes on showing what the run was started with.
void TFrmLineSend::TakePrompt() {
  if (!promptTyped_ && !run_.Running()) {
    edPrompt->setText(run_.Prompt());
  }
}

// error must not be null and should come in empty: it is written only when the file cannot be
// opened, and StartOrStop takes any text in it as failure.
TLineSendPlan TFrmLineSend::Plan(QString* error) const {
  TLineSendPlan plan;
  plan.encoding = encoding_();
  QString text;
  if (rbFile->isChecked()) {
    QFile file(edFile->text());
    if (!file.open(QIODevice::ReadOnly)) {
      *error = tr("无法读取 %1：%2。请选择另一个文件").arg(edFile->text(), file.errorString());
      return plan;
    }
    // The file is decoded in the encoding chosen at this moment, the same one the plan carries for
    // sending, by a codec made just for this text.
    text = SendFileText(file.readAll(), TTextCodec(plan.encoding));
  } else {
    text = boxText_();
  }
  plan.lines = LinesToSend(text);
  // Prompt, gap and timeout are all filled in whichever way of waiting is chosen; this flag tells
  // the run which applies.
  plan.waitForPrompt = rbPrompt->isChecked();
  plan.prompt = {TPatternKind::Text, edPrompt->text(), true};
  plan.gapMs = seGap->value();
  plan.timeoutMs = seTimeout->value();
  for (const QString& line : edFailures->toPlainText().split(u'\n')) {
    // Blank lines give no pattern: "Error", an empty line and "Bad" make two patterns. A line of
    // spaces is not empty and counts as one.
    if (!line.isEmpty()) {
      plan.failures.append({TPatternKind::Text, line, false});
    }
  }
  return plan;
}

void TFrmLineSend::StartOrStop() {
  if (run_.Running()) {
    // The caption is not touched here; the Finished handler changes it.
    run_.Stop();
    return;
  }
  // Saved before the plan is built, so the settings are kept even when the file then proves
  // unreadable.
  Remember(kGapKey, seGap->value());
  Remember(kTimeoutKey, seTimeout->value());
  Remember(kFailuresKey, edFailures->toPlainText());
  QString error;
  const TLineSendPlan plan = Plan(&error);
  if (!error.isEmpty()) {
    lbStatus->setText(error);
    return;
  }
  run_.Start(plan);
  // The run is asked rather than assumed to be going: if it did not start or has already finished,
  // the button must still say start.
  btnStart->setText(StartCaption(run_.Running()));
}
