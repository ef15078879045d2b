/*
 * Finds text in the receive area without holding up the event loop. A step puts a TSliceSearch in
 * search_, and Slice advances it until Found selects the match in the memo and starts the count_
 * timer. When that runs out, Count puts a TSliceCount in counting_, which Slice advances in the
 * same way until the total can be shown. Changing the text or the case option, or hiding the
 * window, drops both.
 */
#include "TFrmFind.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <utility>

#include "Preferences.h"
#include "ReceiveMemo.h"
#include "TextSearch.h"

namespace {

const QString kCaseKey = QStringLiteral("find/caseSensitive");
// Counting every match reads all the text: it waits until typing or stepping pauses.
constexpr int kCountDelayMs = 200;
// A selection longer than this is not taken as the text to look for.
constexpr qsizetype kLongestPrefill = 200;

}  // namespace

TFrmFind::TFrmFind(TReceiveMemo* memo, QWidget* parent) : QWidget(parent, Qt::Tool), memo_(memo) {
  setObjectName(QStringLiteral("FrmFind"));
  setWindowTitle(tr("查找"));
  // Closing only hides the window, so edFind keeps its text for the next step; hideEvent ends the
  // work under way.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* label = new QLabel(tr("查找内容(&F):"), this);
  edFind = new QLineEdit(this);
  edFind->setObjectName(QStringLiteral("edFind"));
  edFind->setToolTip(tr("要在接收区中查找的文字；Enter 查找下一个，Shift+Enter 查找上一个"));
  edFind->setClearButtonEnabled(true);
  edFind->installEventFilter(this);
  label->setBuddy(edFind);
  cbCase = new QCheckBox(tr("区分大小写(&C)"), this);
  cbCase->setObjectName(QStringLiteral("cbCase"));
  cbCase->setToolTip(tr("勾选时 a 与 A 不算相同"));
  // Set before toggled is connected below, so restoring the choice neither writes it back nor runs
  // Changed.
  cbCase->setChecked(Remembered(kCaseKey, false));
  btnPrevious = new QPushButton(tr("上一个(&P)"), this);
  btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
  btnPrevious->setToolTip(tr("选中上一处 (Shift+F3)"));
  btnPrevious->setAutoDefault(false);
  btnNext = new QPushButton(tr("下一个(&N)"), this);
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setToolTip(tr("选中下一处 (F3)"));
  btnNext->setAutoDefault(false);
  lbResult = new QLabel(this);
  lbResult->setObjectName(QStringLiteral("lbResult"));
  // Room for a seven-digit count with a note after it, so that results up to that length do not
  // widen the window.
  lbResult->setMinimumWidth(lbResult->fontMetrics().horizontalAdvance(tr("共 1000000 处，已回到开头")));

  auto* grid = new QGridLayout(this);
  grid->addWidget(label, 0, 0);
  grid->addWidget(edFind, 0, 1, 1, 3);
  grid->addWidget(cbCase, 1, 0, 1, 2);
  grid->addWidget(btnPrevious, 1, 2);
  grid->addWidget(btnNext, 1, 3);
  grid->addWidget(lbResult, 2, 0, 1, 4);
  grid->setColumnStretch(1, 1);

  connect(btnNext, &QPushButton::clicked, this, &TFrmFind::FindNext);
  connect(btnPrevious, &QPushButton::clicked, this, &TFrmFind::FindPrevious);
  connect(edFind, &QLineEdit::textChanged, this, &TFrmFind::Changed);
  connect(cbCase, &QCheckBox::toggled, this, [this](bool on) {
    Remember(kCaseKey, on);
    Changed();
  });
  // F3 and Shift+F3 are the main window's (工具 → 查找下一个/上一个): Qt keeps a window's shortcuts working
  // while a tool window of it is active.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
  count_.setSingleShot(true);
  count_.setInterval(kCountDelayMs);
  connect(&count_, &QTimer::timeout, this, &TFrmFind::Count);
  slice_.setSingleShot(true);
  // An interval of zero fires once the events already waiting are handled, which lets keys and
  // painting in between two slices.
  slice_.setInterval(0);
  connect(&slice_, &QTimer::timeout, this, &TFrmFind::Slice);
  // Both kinds of work hold paragraph indices, which move down when the oldest go. The search
  // shifts its places by that many, while the count starts again from zero.
  connect(memo_, &TReceiveMemo::OldestDropped, this, [this](qint64 paragraphs) {
    if (search_) {
      search_->Dropped(paragraphs);
    }
    if (counting_) {
      counting_->Dropped();
    }
  });
}

void TFrmFind::Open() {
  if (memo_->HasSelection()) {
    const TTextPos from = memo_->SelectionStart();
    const TTextPos to = memo_->SelectionEnd();
    // A match never spans paragraphs, so a selection that does is not taken. One of 200 units is;
    // with 201 the earlier text stays.
    if (from.paragraph == to.paragraph && to.unit - from.unit <= kLongestPrefill) {
      edFind->setText(
          memo_->Store().Paragraph(from.paragraph).sliced(from.unit, to.unit - from.unit).toString());
    }
  }
  show();
  raise();
  activateWindow();
  edFind->setFocus();
  edFind->selectAll();
}

void TFrmFind::FindNext() {
  Find(true);
}

void TFrmFind::FindPrevious() {
  Find(false);
}

Qt::CaseSensitivity TFrmFind::Case() const {
  return cbCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void TFrmFind::Find(bool forward) {
  if (!isVisible()) {
    Open();
  }
  // Read after Open, which may just have replaced the text with the selection.
  const QString needle = edFind->text();
  if (needle.isEmpty()) {
    return;
  }
  // From the current match (the selection), else from the rows in sight.
  TTextPos from;
  if (memo_->HasSelection()) {
    // Starting at the selection's near edge would find the current match again going forward, so
    // each direction leaves from the far one.
    from = forward ? memo_->SelectionEnd() : memo_->SelectionStart();
  } else {
    from = forward ? memo_->ViewStart() : memo_->ViewEnd();
  }
  // A new step replaces one under way; the first slice is read at once, so that a small text answers
  // before the key is let go.
  search_.emplace(needle, Case(), forward, from);
  counting_.reset();
  count_.stop();
  Slice();
}

// Serves the step before the count. With neither under way it does nothing, so a slice_ timeout
// left from replaced work has no effect.
void TFrmFind::Slice() {
  if (search_) {
    if (search_->Continue(memo_->Store(), kSliceUnits) == TSliceSearch::TState::Searching) {
      lbResult->setText(tr("正在查找…"));
      slice_.start();
      return;
    }
    Found();
    return;
  }
  if (counting_) {
    if (!counting_->Continue(memo_->Store(), kSliceUnits)) {
      slice_.start();
      return;
    }
    // Taken out first, as the reset destroys the counter that holds it.
    const qint64 matches = counting_->Matches();
    counting_.reset();
    if (matches == 0) {
      lbResult->setText(tr("未找到“%1”").arg(edFind->text()));
    } else {
      lbResult->setText(tr("共 %1 处").arg(matches) + note_);
    }
  }
}

void TFrmFind::Found() {
  // Moving the search out leaves search_ empty, so Searching() no longer reports the step and
  // Count is not held back; match below refers to this local.
  const TSliceSearch search = *std::exchange(search_, std::nullopt);
  const bool forward = search.Forward();
  if (search.State() != TSliceSearch::TState::Found) {
    note_ = tr("未找到“%1”").arg(edFind->text());
    lbResult->setText(note_);
    return;
  }
  const TTextMatch& match = search.Match();
  // The end is exclusive: a match of 3 units at unit 5 selects 5 to 8, and the next step forward
  // starts at 8.
  memo_->Select(match.at, {match.at.paragraph, match.at.unit + match.length});
  // Kept rather than shown now: the label stays empty until the count is done and puts the note
  // after the total.
  note_ = !match.wrapped ? QString() : forward ? tr("，已回到开头") : tr("，已回到末尾");
  lbResult->clear();
  count_.start();
}

void TFrmFind::Changed() {
  // A step or count for the old text is of no use any more.
  search_.reset();
  counting_.reset();
  slice_.stop();
  memo_->SetHighlight(edFind->text(), Case());
  note_.clear();
  lbResult->clear();
  if (!edFind->text().isEmpty()) {
    // Starting a running timer begins its wait anew, so three letters typed 100 ms apart cause one
    // count, 200 ms after the last.
    count_.start();
  }
}

void TFrmFind::Count() {
  const QString needle = edFind->text();
  // Changed does not stop count_ when the text is emptied, so a timeout may still arrive with
  // nothing to count.
  if (needle.isEmpty()) {
    lbResult->clear();
    return;
  }
  if (search_) {
    return;  // counted once the step has found its match
  }
  counting_.emplace(needle, Case());
  Slice();
}

bool TFrmFind::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edFind && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Find(!(key->modifiers() & Qt::ShiftModifier));
      // Consumes the key, so the line edit does not handle Enter as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmFind::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // hideEvent took the marks away while the text stayed, so they are put back here.
  memo_->SetHighlight(edFind->text(), Case());
}

void TFrmFind::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // With the window gone the marks would only puzzle.
  memo_->SetHighlight(QString(), Case());
  // Otherwise slices would go on reading the store for a hidden window, and a step could still
  // move the selection.
  count_.stop();
  slice_.stop();
  search_.reset();
  counting_.reset();
}
