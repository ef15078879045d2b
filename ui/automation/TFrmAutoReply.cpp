/*
 * Edits the auto-reply rules in a table with a form for the selected row, and passes each change
 * on to the engine and to the configuration file. The list in rules_ is the working copy: a change
 * in the form goes through EditRule into rules_, then Changed hands the list to the engine and
 * queues a save, whose outcome comes back in Saved. In the other direction ShowRule copies the
 * selected rule into the form, with showing_ set so that the signals this raises are not taken for
 * edits. mayWrite_ holds back saving while a file that could not be loaded still sits at the
 * configuration path.
 */
#include "TFrmAutoReply.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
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
#include "AutoReplyEngine.h"
#include "Dialogs.h"
#include "NamedChoice.h"
#include "RowTable.h"

namespace {

// The headers and the cell texts given to the row list in CreateControls follow this order, so a
// new column has to be added in all three places.
enum TColumn { ColOn, ColName, ColKind, ColPattern, ColReply, ColDelay, ColOnce };

QString Title() {
  return QCoreApplication::translate("TFrmAutoReply", "自动应答");
}

// The label's & shortcut moves the focus to buddy. QFormLayout sets this up itself only when the
// field is a single widget, and several rows here hold a layout of widgets.
QLabel* Buddy(QWidget* parent, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TFrmAutoReply::TFrmAutoReply(TAutoReplyEngine& engine, QWidget* parent)
    : QWidget(parent, Qt::Window), engine_(engine) {
  setObjectName(QStringLiteral("FrmAutoReply"));
  setWindowTitle(Title());
  // Comes before SetRules, which needs rows_ and, through ShowRule, the form's widgets.
  CreateControls();
  connect(&saver_, &TConfigSaver::Saved, this,
          Guarded([this](const QString& path, bool ok, const QString& error) { Saved(path, ok, error); }));
  const TAutoReplyLoad load = LoadAutoReply(AutoReplyPath());
  SetRules(load.rules);
  if (!load.problem.isEmpty()) {
    // A damaged file that was moved aside leaves the path free, so saving may go on. A file that
    // could not be read, or not be renamed, is still there, and edits then stay in memory until an
    // import succeeds.
    mayWrite_ = !load.asideAs.isEmpty();
    const QString text = load.asideAs.isEmpty()
                             ? tr("无法读取自动应答规则 %1：%2。\n请检查这个文件；改好之前不会写它。")
                                   .arg(AutoReplyPath(), load.problem)
                             : tr("自动应答规则文件已损坏（%1），已改名保存为 %2。\n现在没有规则："
                                  "可以在 工具 → 自动应答 里导入修好的文件，或重新建立规则。")
                                   .arg(load.problem, load.asideAs);
    // Told once the window is up, not in the middle of building it.
    QTimer::singleShot(
        0, this, [this, text] { Dialogs().MessageBox(parentWidget(), QMessageBox::Warning, Title(), text); });
  }
}

void TFrmAutoReply::CreateControls() {
  rows_ = new TRowList<TAutoReplyRule>(
      this, rules_,
      {.headers = {tr("启用"), tr("名称"), tr("匹配"), tr("模式"), tr("应答"), tr("延时"), tr("次数")},
       .stretchColumn = ColPattern,
       .nameColumn = ColName,
       .tableTip = tr("收到的数据与某条规则的模式相符时，自动发送它的应答"),
       .addTip = tr("在列表末尾加一条规则"),
       .removeTip = tr("删除选中的规则"),
       .upTip = tr("选中的规则往前移"),
       .downTip = tr("选中的规则往后移"),
       .importTip = tr("从文件读入规则，替换当前规则"),
       .exportTip = tr("把规则写到文件"),
       .importTitle = tr("导入自动应答规则"),
       .exportTitle = tr("导出自动应答规则"),
       .exportName = QStringLiteral("autoreply.json"),
       .importFailed = tr("无法导入 %1：%2。请选择导出的自动应答规则文件"),
       .exportFailed = tr("无法导出到 %1：%2。请换一个文件夹")},
      {.changed = [this] { Changed(); },
       .show = [this] { ShowRule(); },
       .read =
           [this](const QString& path, QString* error) {
             QFile file(path);
             if (!file.open(QIODevice::ReadOnly)) {
               *error = file.errorString();
               return false;
             }
             const std::optional<TAutoReplyList> rules = AutoReplyFromJson(file.readAll(), error);
             // A file that does not parse changes nothing: the current rules stay and error holds
             // the reason.
             if (rules) {
               // Set before Changed, which returns without saving while this is false. A
               // successful import thus also ends the write stop left by a file that could not be
               // loaded.
               mayWrite_ = true;
               SetRules(*rules);
               // SetRules updates the engine and the table but does not save; this call does.
               Changed();
             }
             return rules.has_value();
           },
       .write = [this](const QString& path, QString* error) { return SaveAutoReply(path, rules_, error); }},
      [](int number) {
        // A new rule starts from the struct's defaults: enabled, no pattern, no delay, replying
        // every time. Only the name is filled in, so number 3 gives "规则 3".
        TAutoReplyRule rule;
        rule.name = tr("规则 %1").arg(number);
        return rule;
      },
      [](const TAutoReplyRule& r) {
        return QStringList{r.enabled ? QStringLiteral("✔") : QString(),
                           r.name,
                           ShownName(PatternKindName(r.pattern.kind)),
                           r.pattern.text,
                           (r.hex ? tr("[十六进制] ") : QString()) + OneLine(r.reply),
                           QStringLiteral("%1 ms").arg(r.delayMs),
                           r.once ? tr("一次") : tr("每次")};
      });
  Table = rows_->Table;

  cbEnabled = new QCheckBox(tr("启用(&N)"), this);
  cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
  cbEnabled->setToolTip(tr("不勾选时这条规则不起作用"));
  edName = new QLineEdit(this);
  edName->setObjectName(QStringLiteral("edName"));
  edName->setToolTip(tr("规则的名称，应答的回显里会带上它"));
  cbKind = new QComboBox(this);
  cbKind->setObjectName(QStringLiteral("cbKind"));
  cbKind->setToolTip(tr("文本按所选编码匹配；十六进制写成 0D 0A；正则是正则表达式"));
  for (const TPatternKind kind : AllPatternKinds()) {
    // The enum value travels as item data: ShowRule finds the entry by it and EditRule casts it
    // back, so neither depends on the order of the entries or on the shown names. The two boxes
    // below work alike.
    cbKind->addItem(ShownName(PatternKindName(kind)), static_cast<int>(kind));
  }
  edPattern = new QLineEdit(this);
  edPattern->setObjectName(QStringLiteral("edPattern"));
  edPattern->setToolTip(tr("在收到的数据里等待的内容，跨数据块也能匹配"));
  edReply = new QPlainTextEdit(this);
  edReply->setObjectName(QStringLiteral("edReply"));
  edReply->setToolTip(tr("匹配后发送的内容：文本，或十六进制字节如 01 03 00 00"));
  edReply->setFixedHeight(48);
  cbHex = new QCheckBox(tr("十六进制(&H)"), this);
  cbHex->setObjectName(QStringLiteral("cbHex"));
  cbHex->setToolTip(tr("勾选时应答按十六进制字节发送"));
  cbEnding = new QComboBox(this);
  cbEnding->setObjectName(QStringLiteral("cbEnding"));
  cbEnding->setToolTip(tr("应答换行处和末尾发送的行尾"));
  for (const TLineEnding e : AllLineEndings()) {
    cbEnding->addItem(ShownName(LineEndingName(e)), static_cast<int>(e));
  }
  cbChecksum = new QComboBox(this);
  cbChecksum->setObjectName(QStringLiteral("cbChecksum"));
  cbChecksum->setToolTip(tr("附加在应答末尾的校验"));
  for (const TChecksum c : AllChecksums()) {
    cbChecksum->addItem(ShownName(ChecksumName(c)), static_cast<int>(c));
  }
  seDelay = new QSpinBox(this);
  seDelay->setObjectName(QStringLiteral("seDelay"));
  // The same bounds as in AutoReplyFromJson. With a narrower range here, setValue would cut a
  // loaded delay, and the next edit of any field would save the cut value.
  seDelay->setRange(0, TAutoReplyRule::kMaxDelayMs);
  seDelay->setSuffix(QStringLiteral(" ms"));
  seDelay->setToolTip(tr("匹配后等多久再发送应答"));
  cbOnce = new QCheckBox(tr("只应答一次(&O)"), this);
  cbOnce->setObjectName(QStringLiteral("cbOnce"));
  cbOnce->setToolTip(tr("勾选时每次打开串口后只应答第一次匹配；否则每次匹配都应答"));
  lbProblem = new QLabel(this);
  lbProblem->setObjectName(QStringLiteral("lbProblem"));
  lbProblem->setStyleSheet(QStringLiteral("color: #b00000"));
  lbProblem->setWordWrap(true);

  QHBoxLayout* edit = rows_->MakeEditButtons();
  rows_->MakeFileButtons(edit);
  btnAdd = rows_->btnAdd;
  btnRemove = rows_->btnRemove;
  btnUp = rows_->btnUp;
  btnDown = rows_->btnDown;
  btnImport = rows_->btnImport;
  btnExport = rows_->btnExport;

  auto* editor = new QFormLayout;
  auto* top = new QHBoxLayout;
  top->addWidget(edName, 1);
  top->addWidget(cbEnabled);
  editor->addRow(Buddy(this, tr("名称(&M)："), edName), top);
  auto* match = new QHBoxLayout;
  match->addWidget(cbKind);
  match->addWidget(edPattern, 1);
  editor->addRow(Buddy(this, tr("模式(&P)："), edPattern), match);
  editor->addRow(Buddy(this, tr("应答(&R)："), edReply), edReply);
  auto* form = new QHBoxLayout;
  form->addWidget(cbHex);
  form->addWidget(Buddy(this, tr("行尾(&L)："), cbEnding));
  form->addWidget(cbEnding);
  form->addWidget(Buddy(this, tr("校验(&K)："), cbChecksum));
  form->addWidget(cbChecksum);
  form->addWidget(Buddy(this, tr("延时(&T)："), seDelay));
  form->addWidget(seDelay);
  form->addWidget(cbOnce);
  form->addStretch();
  editor->addRow(form);
  editor->addRow(lbProblem);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Table, 1);
  layout->addLayout(editor);
  layout->addLayout(edit);
  resize(720, 480);

  // textEdited and activated fire for the user's input alone, but textChanged, toggled and
  // valueChanged also fire when ShowRule sets the widgets, which is why EditRule has to check
  // showing_.
  connect(edName, &QLineEdit::textEdited, this, Guarded([this] { EditRule(); }));
  connect(edPattern, &QLineEdit::textEdited, this, Guarded([this] { EditRule(); }));
  connect(edReply, &QPlainTextEdit::textChanged, this, Guarded([this] { EditRule(); }));
  for (QCheckBox* box : {cbEnabled, cbHex, cbOnce}) {
    connect(box, &QCheckBox::toggled, this, Guarded([this] { EditRule(); }));
  }
  for (QComboBox* box : {cbKind, cbEnding, cbChecksum}) {
    connect(box, &QComboBox::activated, this, Guarded([this] { EditRule(); }));
  }
  connect(seDelay, &QSpinBox::valueChanged, this, Guarded([this] { EditRule(); }));
}

// Replaces the whole list without saving it, so that loading at start does not write the file
// back. rules_ is set first, because the row shown last is read from it; -1 selects none when the
// list is empty.
void TFrmAutoReply::SetRules(const TAutoReplyList& rules) {
  rules_ = rules;
  engine_.SetRules(rules_);
  rows_->ShowRow(rules_.isEmpty() ? -1 : 0);
}

bool TFrmAutoReply::Import(const QString& path) {
  return rows_->Import(path);
}

bool TFrmAutoReply::Export(const QString& path) {
  return rows_->Export(path);
}

bool TFrmAutoReply::SavePending() const {
  return saver_.Pending();
}

// Fills the form from the selected row. With no row it shows a default rule and disables the form
// along with the remove and move buttons. It also runs after each edit, so it must not disturb the
// field being typed in.
void TFrmAutoReply::ShowRule() {
  const int row = rows_->Current();
  const bool any = row >= 0;
  // Stays set until every widget has its value. Otherwise the first setter that signals would make
  // EditRule read a form half filled from the new rule and write that mixture into rules_.
  showing_ = true;
  const TAutoReplyRule rule = any ? rules_[row] : TAutoReplyRule{};
  cbEnabled->setChecked(rule.enabled);
  // Only what differs is set, so that typing keeps its place.
  if (edName->text() != rule.name) {
    edName->setText(rule.name);
  }
  cbKind->setCurrentIndex(cbKind->findData(static_cast<int>(rule.pattern.kind)));
  if (edPattern->text() != rule.pattern.text) {
    edPattern->setText(rule.pattern.text);
  }
  // Setting the same text again would move the cursor to the start and clear the undo history.
  if (edReply->toPlainText() != rule.reply) {
    edReply->setPlainText(rule.reply);
  }
  cbHex->setChecked(rule.hex);
  cbEnding->setCurrentIndex(cbEnding->findData(static_cast<int>(rule.ending)));
  cbChecksum->setCurrentIndex(cbChecksum->findData(static_cast<int>(rule.checksum)));
  seDelay->setValue(rule.delayMs);
  cbOnce->setChecked(rule.once);
  for (QWidget* w :
       std::initializer_list<QWidget*>{cbEnabled, edName, cbKind, edPattern, edReply, cbHex, cbEnding,
                                       cbChecksum, seDelay, cbOnce, btnRemove, btnUp, btnDown}) {
    w->setEnabled(any);
  }
  // Built only to learn whether the pattern is usable, and no data is fed to it. It takes UTF-8
  // whatever encoding the engine was given, so the message speaks for the pattern under UTF-8.
  const TStreamMatcher matcher(rule.pattern, TEncoding::Utf8);
  lbProblem->setText(any && !matcher.IsValid() ? matcher.Error() : QString());
  showing_ = false;
}

// Copies the whole form into the selected rule, whichever widget changed, so every field of
// TAutoReplyRule needs its widget read here and set in ShowRule; one left out of ShowRule would
// carry the previous row's value into this one.
void TFrmAutoReply::EditRule() {
  const int row = rows_->Current();
  if (showing_ || row < 0) {
    return;
  }
  // Taking a writable reference detaches rules_ from any copy sharing its data, so holders of such
  // a copy see the edit only through Changed. Do not write through r after that call: the data may
  // be shared again by then.
  TAutoReplyRule& r = rules_[row];
  r.enabled = cbEnabled->isChecked();
  r.name = edName->text();
  r.pattern.kind = static_cast<TPatternKind>(cbKind->currentData().toInt());
  r.pattern.text = edPattern->text();
  r.reply = edReply->toPlainText();
  r.hex = cbHex->isChecked();
  r.ending = static_cast<TLineEnding>(cbEnding->currentData().toInt());
  r.checksum = static_cast<TChecksum>(cbChecksum->currentData().toInt());
  r.delayMs = seDelay->value();
  r.once = cbOnce->isChecked();
  Changed();
  rows_->Fill();
  // Refreshes the problem line for the edited pattern; the form already holds the other values.
  ShowRule();
}

void TFrmAutoReply::Changed() {
  // Done even when saving is held back, so that edits take effect for this session.
  engine_.SetRules(rules_);
  if (!mayWrite_) {
    return;
  }
  // The JSON is made here and now, so the save holds the rules as they stand at this call,
  // whatever is edited later.
  saver_.Save(AutoReplyPath(), AutoReplyToJson(rules_));
}

void TFrmAutoReply::Saved(const QString& path, bool ok, const QString& error) {
  if (ok) {
    // Makes the next failure be told again: two failures, a success and another failure give two
    // messages.
    saveFailed_ = false;
    return;
  }
  // Once, not at every key typed into a folder that refuses the file.
  if (!saveFailed_) {
    // Set before the box opens, so that a further failure arriving while it is up does not open a
    // second one.
    saveFailed_ = true;
    Dialogs().MessageBox(this, QMessageBox::Warning, Title(),
                         tr("无法保存 %1：%2。请检查配置文件夹能否写入").arg(path, error));
  }
}

void TFrmAutoReply::closeEvent(QCloseEvent* event) {
  // The rules go on working without the window; what was edited is on disk when it closes.
  saver_.Flush();
  QWidget::closeEvent(event);
}
