/*
 * Shows ports in a combo box under short names while each entry carries its full path as data.
 * Filling notes the current choice first, rebuilds the entries and then puts the choice back;
 * reading goes the other way, from the shown text to the path behind it. The box itself holds all
 * the state, so the order inside a refill matters.
 */
#include "PortChoice.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <algorithm>

#include "PortList.h"
#include "PortNames.h"

namespace {

// The list box keeps its narrow place; only the drop-down is widened to its longest entry.
void FitPopup(QComboBox* box) {
  QAbstractItemView* view = box->view();
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) {
    widest = std::max(widest, view->fontMetrics().horizontalAdvance(box->itemText(i)));
  }
  const int margins = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width() + 24;
  view->setMinimumWidth(std::max(box->width(), widest + margins));
}

void ShowChoiceTip(QComboBox* box) {
  box->setToolTip(ChosenPort(box));
}

}  // namespace

QString ChosenPort(const QComboBox* box) {
  const QString text = box->currentText();
  // The text is looked up, not the current index, because typing into an editable box leaves the
  // index on the earlier entry. A short name typed in full thus still gives its path.
  const int index = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  if (index >= 0) {
    const QString path = box->itemData(index).toString();
    if (!path.isEmpty()) {
      return path;
    }
  }
  return text;
}

void FillPortList(QComboBox* box, QStringList paths, const QString& keep) {
  const QString chosen = ChosenPort(box);
  // Must be read before clear(), which wipes both the index and the text it compares.
  const bool typed = box->currentIndex() < 0 || box->currentText() != box->itemText(box->currentIndex());
  if (!keep.isEmpty() && !paths.contains(keep)) {
    paths.append(keep);
  }
  std::vector<std::string> native;
  native.reserve(paths.size());
  for (const QString& path : paths) {
    native.push_back(NativePath(path));
  }
  const std::vector<std::string> names = ports::ShortPortNames(native);

  // Listeners do not see the half-filled box; the block lasts to the end of the function, so
  // putting the choice back is silent too.
  const QSignalBlocker quiet(box);
  box->clear();
  for (qsizetype i = 0; i < paths.size(); ++i) {
    box->addItem(PathFromNative(names[static_cast<std::size_t>(i)]), paths[i]);
    box->setItemData(static_cast<int>(i), paths[i], Qt::ToolTipRole);
  }
  // A typed path that is now listed becomes that entry; one that is not goes back as text.
  if (!typed || paths.contains(chosen)) {
    ChoosePort(box, chosen);
  } else {
    box->setEditText(chosen);
  }
  FitPopup(box);
  ShowChoiceTip(box);
}

void ChoosePort(QComboBox* box, const QString& path) {
  const int index = box->findData(path);
  if (index >= 0) {
    box->setCurrentIndex(index);
  } else if (box->isEditable()) {
    box->setEditText(path);
  }
  ShowChoiceTip(box);
}
