/*
 * Keeps a list of named commands in list_, shows one row of it in editing controls, and sends rows
 * singly or in timed order through the function given to the constructor. Choosing a row runs
 * ShowEntry, which fills the controls; a user's edit runs EditEntry, which writes them back, and
 * showing_ keeps the first from setting off the second. Edits, imports and changed run settings go
 * through Changed, whose timer leads to SaveNow and the saver, which answers through Saved.
 * Replacing the list or closing the window first stops a run under way.
 */
#include "TFrmQuickSend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <initializer_list>

#include "Application.h"
#include "Dialogs.h"
#include "NamedChoice.h"
#include "QuickSendSequence.h"
#include "RowTable.h"

namespace {

// The order must match both the headers and the QStringList built for each row in CreateControls:
// ColForm is 2, so the third header and the third string are the format.
enum TColumn { ColName, ColText, ColForm, ColEnding, ColChecksum };

// The pause in typing after which a change is saved.
constexpr int kSavePauseMs = 500;

}  // namespace

TFrmQuickSend::TFrmQuickSend(std::function<bool(const TQuickEntry&)> send, QWidget* parent)
    : QWidget(parent, Qt::Window), send_(std::move(send)) {
  setObjectName(QStringLiteral("FrmQuickSend"));
  setWindowTitle(tr("快捷发送"));
  // The sequence gets functions rather than a copy of the list, so it sends an entry as it stands
  // at that moment and can ask for the current count. It must exist before CreateControls, which
  // connects to its RunningChanged signal.
  sequence_ = new TQuickSendSequence([this](int i) { return SendEntry(i); },
                                     [this] { return static_cast<int>(list_.entries.size()); }, this);
  CreateControls();
  // Typing changes the list at every key; the file is written once the typing pauses.
  saveTimer_ = new QTimer(this);
  saveTimer_->setSingleShot(true);
  saveTimer_->setInterval(kSavePauseMs);
  connect(saveTimer_, &QTimer::timeout, this, Guarded([this] { SaveNow(); }));
  connect(&saver_, &TConfigSaver::Saved, this,
          Guarded([this](const QString& path, bool ok, const QString& error) { Saved(path, ok, error); }));
  QString error;
  const QString path = QuickListPath();
  if (const auto loaded = LoadQuickList(path, &error)) {
    // SetList does not call Changed, so loading at start does not queue a write of what was just
    // read.
    SetList(*loaded);
  } else {
    // A damaged file is moved aside, so that the next save cannot destroy it, and the user is told once.
    QString moved;
    // On failure, moved holds the reason the rename failed, not a path; the condition fills it
    // before the second text uses it.
    const QString kept = KeepDamagedQuickList(path, &moved)
                             ? tr("原文件已保留为 %1，可手工修复后导入。").arg(DamagedQuickListPath(path))
                             : tr("原文件无法改名（%1），下次保存会覆盖它。").arg(moved);
    // One arg call with three strings replaces them in a single pass, so a "%1" inside the path or
    // the error text stays as it is.
    Dialogs().MessageBox(this, QMessageBox::Warning, tr("快捷发送"),
                         tr("无法读取 %1：%2\n%3").arg(path, error, kept));
  }
}

void TFrmQuickSend::CreateControls() {
  rows_ = new TRowList<TQuickEntry>(
      this, list_.entries,
      {.headers = {tr("名称"), tr("内容"), tr("格式"), tr("行尾"), tr("校验")},
       .stretchColumn = ColText,
       .nameColumn = ColName,
       .tableTip = tr("双击一条即发送它；回车发送选中的一条"),
       .addTip = tr("在列表末尾加一条"),
       .removeTip = tr("删除选中的一条"),
       .upTip = tr("选中的一条往前移"),
       .downTip = tr("选中的一条往后移"),
       .importTip = tr("从文件读入列表，替换当前列表"),
       .exportTip = tr("把列表写到文件"),
       .importTitle = tr("导入快捷发送列表"),
       .exportTitle = tr("导出快捷发送列表"),
       .exportName = QStringLiteral("quicksend.json"),
       .importFailed = tr("无法导入 %1：%2"),
       .exportFailed = tr("无法导出到 %1：%2")},
      {.changed = [this] { Changed(); },
       .show = [this] { ShowEntry(); },
       .read =
           [this](const QString& path, QString* error) {
             const std::optional<TQuickList> list = ImportQuickList(path, error);
             if (list) {
               // A failed import never gets here, so the old list stays. Changed has to follow,
               // because SetList alone queues no save and the imported list would be missing at
               // the next start.
               SetList(*list);
               Changed();
             }
             return list.has_value();
           },
       .write = [this](const QString& path, QString* error) { return SaveQuickList(path, list_, error); }},
      [](int number) {
        TQuickEntry entry;
        entry.name = tr("指令 %1").arg(number);
        return entry;
      },
      [](const TQuickEntry& e) {
        // A hex entry spells every byte it sends: it has no line ending.
        return QStringList{e.name, OneLine(e.text), e.hex ? tr("十六进制") : tr("文本"),
                           e.hex ? QStringLiteral("—") : ShownName(LineEndingName(e.ending)),
                           ShownName(ChecksumName(e.checksum))};
      });
  Table = rows_->Table;

  // Qt's default tab order follows the order in which widgets are created, so moving these blocks
  // changes how Tab walks through the window even when the layouts stay the same.
  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  edName->setToolTip(tr("这条指令的名称"));
  edText = new QPlainTextEdit(this);
  edText->setObjectName(QStringLiteral("edText"));
  edText->setToolTip(tr("要发送的内容：文本，或十六进制字节如 01 03 00 00"));
  edText->setFixedHeight(60);
  cbHex = new QCheckBox(tr("十六进制(&H)"), this);
  cbHex->setObjectName(QStringLiteral("cbHex"));
  cbHex->setToolTip(tr("勾选时内容按十六进制字节发送"));
  cbEnding = new QComboBox(this);
  cbEnding->setObjectName(QStringLiteral("cbEnding"));
  cbEnding->setToolTip(tr("换行处和末尾发送的行尾"));
  // Each item carries its enum value as data. ShowEntry finds the item by that value and EditEntry
  // casts it back, so the order of items need not follow the enum.
  for (const TLineEnding e : AllLineEndings()) {
    cbEnding->addItem(ShownName(LineEndingName(e)), static_cast<int>(e));
  }
  cbChecksum = new QComboBox(this);
  cbChecksum->setObjectName(QStringLiteral("cbChecksum"));
  cbChecksum->setToolTip(tr("附加在末尾的校验"));
  for (const TChecksum c : AllChecksums()) {
    cbChecksum->addItem(ShownName(ChecksumName(c)), static_cast<int>(c));
  }

  QHBoxLayout* edit = rows_->MakeEditButtons();
  btnAdd = rows_->btnAdd;
  btnRemove = rows_->btnRemove;
  btnUp = rows_->btnUp;
  btnDown = rows_->btnDown;
  btnSend = NamedButton(this, "btnSend", tr("发送(&S)"), tr("发送选中的一条"));
  btnSendAll =
      NamedButton(this, "btnSendAll", tr("全部发送(&L)"), tr("按顺序逐条发送，每两条之间等待所设的间隔"));
  seDelay = new QSpinBox(this);
  seDelay->setObjectName(QStringLiteral("seDelay"));
  seDelay->setRange(TQuickList::kMinDelayMs, TQuickList::kMaxDelayMs);
  seDelay->setSuffix(QStringLiteral(" ms"));
  seDelay->setToolTip(tr("全部发送时两条之间的间隔"));
  cbLoop = new QCheckBox(tr("循环(&O)"), this);
  cbLoop->setObjectName(QStringLiteral("cbLoop"));
  cbLoop->setToolTip(tr("发完最后一条后从第一条重新开始，直到停止"));
  rows_->MakeFileButtons(edit);
  btnImport = rows_->btnImport;
  btnExport = rows_->btnExport;

  auto* editor = new QFormLayout;
  auto* nameLabel = new QLabel(tr("名称(&N)："), this);
  nameLabel->setBuddy(edName);
  editor->addRow(nameLabel, edName);
  auto* textLabel = new QLabel(tr("内容(&C)："), this);
  textLabel->setBuddy(edText);
  editor->addRow(textLabel, edText);
  auto* form = new QHBoxLayout;
  form->addWidget(cbHex);
  auto* endingLabel = new QLabel(tr("行尾(&R)："), this);
  endingLabel->setBuddy(cbEnding);
  form->addWidget(endingLabel);
  form->addWidget(cbEnding);
  auto* checksumLabel = new QLabel(tr("校验(&K)："), this);
  checksumLabel->setBuddy(cbChecksum);
  form->addWidget(checksumLabel);
  form->addWidget(cbChecksum);
  form->addStretch();
  editor->addRow(form);
  lblOrder = new QLabel(this);
  lblOrder->setObjectName(QStringLiteral("lblOrder"));
  editor->addRow(lblOrder);

  auto* run = new QHBoxLayout;
  run->addWidget(btnSend);
  run->addWidget(btnSendAll);
  auto* delayLabel = new QLabel(tr("间隔(&T)："), this);
  delayLabel->setBuddy(seDelay);
  run->addWidget(delayLabel);
  run->addWidget(seDelay);
  run->addWidget(cbLoop);
  run->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Table, 1);
  layout->addLayout(editor);
  layout->addLayout(edit);
  layout->addLayout(run);
  resize(640, 460);

  // A double click, or Enter on the selected row.
  connect(Table, &QTableWidget::activated, this,
          Guarded([this](const QModelIndex& index) { SendEntry(index.row()); }));
  connect(edName, &QLineEdit::textEdited, this, Guarded([this] { EditEntry(); }));
  // textChanged and toggled also fire when ShowEntry sets the controls, which is why EditEntry
  // checks showing_. textEdited and the combo boxes' activated come from the user alone.
  connect(edText, &QPlainTextEdit::textChanged, this, Guarded([this] { EditEntry(); }));
  connect(cbHex, &QCheckBox::toggled, this, Guarded([this] { EditEntry(); }));
  connect(cbEnding, &QComboBox::activated, this, Guarded([this] { EditEntry(); }));
  connect(cbChecksum, &QComboBox::activated, this, Guarded([this] { EditEntry(); }));
  connect(btnSend, &QPushButton::clicked, this, Guarded([this] { SendEntry(rows_->Current()); }));
  connect(btnSendAll, &QPushButton::clicked, this, Guarded([this] { SendingAll() ? StopAll() : SendAll(); }));
  // The caption follows the sequence's signal and not the click, since a run can also be stopped
  // by SetList or closeEvent.
  connect(sequence_, &TQuickSendSequence::RunningChanged, this,
          [this](bool running) { btnSendAll->setText(running ? tr("停止(&L)") : tr("全部发送(&L)")); });
  // showing_ matters even though SetList has already stored the new delay: a value outside the
  // spin box's range would come back clamped, differ from the list and count as an edit.
  connect(seDelay, &QSpinBox::valueChanged, this, Guarded([this](int ms) {
            if (!showing_ && ms != list_.delayMs) {
              list_.delayMs = ms;
              Changed();
            }
          }));
  connect(cbLoop, &QCheckBox::toggled, this, Guarded([this](bool on) {
            if (!showing_ && on != list_.loop) {
              list_.loop = on;
              Changed();
            }
          }));
}

// The run is stopped first because it refers to entries by index, and after the copy the same
// index would mean another command. The first row is then shown, or none (-1) for an empty list.
void TFrmQuickSend::SetList(const TQuickList& list) {
  StopAll();
  list_ = list;
  showing_ = true;
  seDelay->setValue(list_.delayMs);
  cbLoop->setChecked(list_.loop);
  // Cleared before ShowRow: the flag is a plain bool that ShowEntry sets and clears itself, so the
  // two stretches must not be nested.
  showing_ = false;
  rows_->ShowRow(list_.entries.isEmpty() ? -1 : 0);
}

// The range check covers -1, which stands for no selected row, and an index left over from a
// longer list. False means either a bad index or a send that was refused.
bool TFrmQuickSend::SendEntry(int i) {
  if (i < 0 || i >= list_.entries.size()) {
    return false;
  }
  return send_(list_.entries[i]);
}

// The delay and loop setting are handed over here. Changing seDelay or cbLoop during a run only
// updates the list and queues a save; those handlers do not tell the sequence.
void TFrmQuickSend::SendAll() {
  sequence_->Start(list_.delayMs, list_.loop);
}

void TFrmQuickSend::StopAll() {
  sequence_->Stop();
}

bool TFrmQuickSend::SendingAll() const {
  return sequence_->Running();
}

bool TFrmQuickSend::Import(const QString& path) {
  return rows_->Import(path);
}

bool TFrmQuickSend::Export(const QString& path) {
  return rows_->Export(path);
}

void TFrmQuickSend::ShowEntry() {
  const int row = rows_->Current();
  const bool any = row >= 0;
  // Without the flag, setPlainText would call EditEntry halfway through, and the newly chosen
  // entry would take over the format, ending and checksum still showing from the previous one.
  showing_ = true;
  // With no row selected, a default entry blanks the controls.
  const TQuickEntry entry = any ? list_.entries[row] : TQuickEntry{};
  edName->setText(entry.name);
  edText->setPlainText(entry.text);
  cbHex->setChecked(entry.hex);
  cbEnding->setCurrentIndex(cbEnding->findData(static_cast<int>(entry.ending)));
  cbChecksum->setCurrentIndex(cbChecksum->findData(static_cast<int>(entry.checksum)));
  for (QWidget* w : std::initializer_list<QWidget*>{edName, edText, cbHex, cbEnding, cbChecksum, btnRemove,
                                                    btnUp, btnDown, btnSend}) {
    w->setEnabled(any);
  }
  // Has to come after the loop, which enables this box along with the others, to switch it off
  // again for a hex entry.
  cbEnding->setEnabled(any && !entry.hex);
  lblOrder->setText(any ? SendOrderText(EntryOptions(entry), entry.hex) : QString());
  showing_ = false;
}

// Any one edit stores all five fields, so the controls must already show the selected row in full;
// the showing_ test turns away calls made while they are being filled.
void TFrmQuickSend::EditEntry() {
  const int row = rows_->Current();
  if (showing_ || row < 0) {
    return;
  }
  TQuickEntry& e = list_.entries[row];
  e.name = edName->text();
  e.text = edText->toPlainText();
  e.hex = cbHex->isChecked();
  e.ending = static_cast<TLineEnding>(cbEnding->currentData().toInt());
  e.checksum = static_cast<TChecksum>(cbChecksum->currentData().toInt());
  // The ending is only greyed out, not reset: an entry switched to hex and back still has the one
  // chosen before.
  cbEnding->setEnabled(!e.hex);
  lblOrder->setText(SendOrderText(EntryOptions(e), e.hex));
  Changed();
  rows_->Fill();
}

void TFrmQuickSend::Changed() {
  // Starting a running timer begins its wait again. Edits at 0, 300 and 600 ms give a single save,
  // at about 1100 ms.
  saveTimer_->start();
}

TFrmQuickSend::~TFrmQuickSend() {
  // Quitting with a change still waiting: saved quietly (the saver tells nobody as it goes, and there is no
  // window left to tell).
  if (saveTimer_->isActive()) {
    // The timer is a child object, deleted only by the base class destructor, so it can still be
    // used here; saver_ is a member and outlives this body.
    SaveNow();
  }
}

bool TFrmQuickSend::SavePending() const {
  return saveTimer_->isActive() || saver_.Pending();
}

// Stops the timer because callers may come before it has run out, and the same list would
// otherwise be saved twice. The JSON is built here, so the saver works on a finished snapshot
// while editing goes on.
void TFrmQuickSend::SaveNow() {
  saveTimer_->stop();
  saver_.Save(QuickListPath(), QuickListToJson(list_));
}

void TFrmQuickSend::Saved(const QString& path, bool ok, const QString& error) {
  if (ok) {
    saveFailed_ = false;
    return;
  }
  if (!saveFailed_) {
    // Set before the box opens, so that another failure arriving meanwhile opens no second one.
    // For the results fail, fail, success, fail, the user is told at the first and the fourth.
    saveFailed_ = true;
    Dialogs().MessageBox(this, QMessageBox::Warning, tr("快捷发送"),
                         tr("无法保存 %1：%2\n列表仍可使用；请用“导出”另存一份。").arg(path, error));
  }
}

void TFrmQuickSend::closeEvent(QCloseEvent* event) {
  // A run nobody sees any more does not go on; what was typed is on disk when the window goes.
  StopAll();
  if (saveTimer_->isActive()) {
    SaveNow();
  }
  // Comes after SaveNow so that it covers the change just handed over as well as any earlier
  // write.
  saver_.Flush();
  QWidget::closeEvent(event);
}
