/*
 * Edits a script, runs it through a TScriptRunner and shows what it logs. RunOrStop passes the
 * editor's text to the start_ callback; the runner's Log and Finished signals then feed the log
 * pane and reset the button. Load and Save share path_, which gives the window title, the script's
 * name in a run and the folder and name first offered when saving. Both end in Remember, which
 * updates the stored list of recent files and rebuilds the combo box from it.
 */
#include "TFrmScript.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

#include "Application.h"
#include "Dialogs.h"
#include "Preferences.h"
#include "ScriptRunner.h"

namespace {

const QString kRecentKey = QStringLiteral("scripts/recent");
QString Title() {
  return QCoreApplication::translate("TFrmScript", "脚本");
}

// Used for the first caption and for each later change, so the button's two texts are defined in
// one place.
QString RunCaption(bool running) {
  return running ? QCoreApplication::translate("TFrmScript", "停止(&S)")
                 : QCoreApplication::translate("TFrmScript", "运行(&R)");
}

}  // namespace

// The runner is held by reference and must outlive the window; start_ is the only way a script is
// started from here.
TFrmScript::TFrmScript(TScriptRunner& runner, std::function<QString(const QString&, const QString&)> start,
                       QWidget* parent)
    : QWidget(parent, Qt::Window), runner_(runner), start_(std::move(start)) {
  setObjectName(QStringLiteral("FrmScript"));
  setWindowTitle(Title());
  edCode = new QPlainTextEdit(this);
  edCode->setObjectName(QStringLiteral("edCode"));
  edCode->setToolTip(tr("JavaScript：send、sendHex、expect、readLine、wait、log、setDtr、setRts、port"));
  edCode->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edCode->setLineWrapMode(QPlainTextEdit::NoWrap);
  edLog = new QPlainTextEdit(this);
  edLog->setObjectName(QStringLiteral("edLog"));
  edLog->setToolTip(tr("脚本的 log() 输出、错误和结束信息"));
  edLog->setReadOnly(true);
  // Beyond 10000 lines the oldest are dropped, so a script that logs without end cannot grow the
  // pane without limit.
  edLog->setMaximumBlockCount(10000);
  btnRun = new QPushButton(RunCaption(false), this);
  btnRun->setObjectName(QStringLiteral("btnRun"));
  btnRun->setToolTip(tr("运行编辑器里的脚本；运行中再按一次即停止"));
  btnOpen = new QPushButton(tr("打开(&O)…"), this);
  btnOpen->setObjectName(QStringLiteral("btnOpen"));
  btnOpen->setToolTip(tr("打开脚本文件"));
  btnSave = new QPushButton(tr("保存(&A)…"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSave->setToolTip(tr("把脚本保存到文件"));
  cbRecent = new QComboBox(this);
  cbRecent->setObjectName(QStringLiteral("cbRecent"));
  cbRecent->setToolTip(tr("最近打开或保存的十个脚本"));
  // The width follows the minimum of 24 characters instead of the longest file name, which could
  // otherwise force the window wider.
  cbRecent->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cbRecent->setMinimumContentsLength(24);

  auto* bar = new QHBoxLayout;
  bar->addWidget(btnRun);
  bar->addWidget(btnOpen);
  bar->addWidget(btnSave);
  bar->addWidget(cbRecent, 1);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(edCode);
  split->addWidget(edLog);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(split, 1);
  resize(640, 520);
  FillRecent();

  connect(btnRun, &QPushButton::clicked, this, Guarded([this] { RunOrStop(); }));
  connect(btnOpen, &QPushButton::clicked, this, Guarded([this] {
            const QString path =
                QFileDialog::getOpenFileName(this, tr("打开脚本"), {}, tr("JavaScript (*.js);;所有文件 (*)"));
            if (!path.isEmpty()) {
              Load(path);
            }
          }));
  connect(btnSave, &QPushButton::clicked, this, Guarded([this] {
            const QString path = QFileDialog::getSaveFileName(this, tr("保存脚本"), path_,
                                                              tr("JavaScript (*.js);;所有文件 (*)"));
            if (!path.isEmpty()) {
              Save(path);
            }
          }));
  // activated comes only from the user's choice. A signal for any index change would also fire
  // while FillRecent clears and refills the box, and would load a file by itself.
  connect(cbRecent, &QComboBox::activated, this, Guarded([this](int index) {
            const QString path = cbRecent->itemData(index).toString();
            // The heading at index 0 carries no path, so choosing it does nothing.
            if (!path.isEmpty()) {
              Load(path);
            }
          }));
  // With this as the context object, a signal emitted on the script's thread is delivered on the
  // window's thread, where widgets may be touched. It also ends the connection when the window is
  // destroyed.
  connect(&runner_, &TScriptRunner::Log, this, [this](const QString& text) { AddLog(text); });
  connect(&runner_, &TScriptRunner::Finished, this, [this](bool, const QString& message) {
    AddLog(message);
    btnRun->setText(RunCaption(false));
  });
}

// A file that cannot be opened leaves the text, path_, the title and the recent list as they were.
bool TFrmScript::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Dialogs().MessageBox(this, QMessageBox::Warning, Title(),
                         tr("无法打开 %1：%2。请选择另一个脚本").arg(path, file.errorString()));
    return false;
  }
  // Read as UTF-8, matching what Save writes; bytes that are not valid UTF-8 become replacement
  // characters.
  edCode->setPlainText(QString::fromUtf8(file.readAll()));
  path_ = path;
  setWindowTitle(Title() + QStringLiteral(" - ") + QFileInfo(path).fileName());
  Remember(path);
  return true;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed write
// leaves an existing script intact. The conditions run in order: commit() is not reached unless
// opening and writing succeeded.
bool TFrmScript::Save(const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(edCode->toPlainText().toUtf8()) < 0 || !file.commit()) {
    Dialogs().MessageBox(this, QMessageBox::Warning, Title(),
                         tr("无法保存到 %1：%2。请换一个文件夹").arg(path, file.errorString()));
    return false;
  }
  // Set only after the commit, so after a failure the script keeps its earlier name and path.
  path_ = path;
  setWindowTitle(Title() + QStringLiteral(" - ") + QFileInfo(path).fileName());
  Remember(path);
  return true;
}

void TFrmScript::RunOrStop() {
  if (runner_.Running()) {
    // Only asks for the stop; the caption changes when Finished arrives.
    runner_.Stop();
    return;
  }
  const QString name = path_.isEmpty() ? tr("脚本") : QFileInfo(path_).fileName();
  // What runs is the text in the editor, saved or not; the file's name serves only as a label. A
  // non-empty answer is the reason it did not start, and the caption then stays at run.
  const QString problem = start_(edCode->toPlainText(), name);
  if (!problem.isEmpty()) {
    AddLog(problem);
    return;
  }
  AddLog(tr("开始运行 %1").arg(name));
  btnRun->setText(RunCaption(true));
}

QStringList TFrmScript::Recent() const {
  return Remembered(kRecentKey, QStringList());
}

// The member's name hides the global Remember, hence the :: on the call that stores the list.
void TFrmScript::Remember(const QString& path) {
  QStringList recent = Recent();
  // Made absolute so that one file reached by a relative and a full path takes one entry, and so
  // that the entry still works if the current folder changes.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Removing before prepending moves a known file to the front: reopening the third of ten leaves
  // ten. A new file makes eleven, and the loop drops the oldest.
  recent.removeAll(absolute);
  recent.prepend(absolute);
  while (recent.size() > kRecent) {
    recent.removeLast();
  }
  ::Remember(kRecentKey, recent);
  FillRecent();
}

void TFrmScript::FillRecent() {
  // Rebuilt from the stored list each time. The heading, added first to an empty box, becomes the
  // current item, so the box shows it again after every load or save.
  cbRecent->clear();
  cbRecent->addItem(tr("最近的脚本…"));
  for (const QString& path : Recent()) {
    // The item shows the bare file name and keeps the full path as its data for loading; the
    // tooltip tells apart files of the same name in different folders.
    cbRecent->addItem(QFileInfo(path).fileName(), path);
    cbRecent->setItemData(cbRecent->count() - 1, path, Qt::ToolTipRole);
  }
}

// The time is that of arrival in the window. A text of several lines gets one stamp, before its
// first line.
void TFrmScript::AddLog(const QString& text) {
  edLog->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz ")) + text);
}
