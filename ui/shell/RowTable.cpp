/*
 * Keeps a table widget, its buttons and the current row in step with a list that only the derived
 * class can reach. A button edits the list through Append, Remove or Swap, then calls `changed`,
 * then ShowRow, which rewrites the cells, moves the selection and calls `show`. Import and export
 * pass a chosen path to the `read` and `write` actions and report a failure in a box.
 * MakeEditButtons has to run before MakeFileButtons, which extends the row it returns.
 */
#include "RowTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "Application.h"
#include "Dialogs.h"

QString OneLine(QString text) {
  // The pair is replaced first so that it gives a single ⏎ with no stray carriage return before
  // it; a lone carriage return is left alone.
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("⏎")).replace(u'\n', QStringLiteral("⏎"));
}

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(toolTip);
  return button;
}

TRowTable::TRowTable(QWidget* window, TSetup setup, TActions actions)
    : QObject(window), window_(window), setup_(std::move(setup)), actions_(std::move(actions)) {
  // No rows yet: Count() and Cells() are pure virtual until the derived class is built, so they
  // can't be called here. The rows come with the first Fill() or ShowRow().
  Table = new QTableWidget(0, static_cast<int>(setup_.headers.size()), window);
  Table->setObjectName(QStringLiteral("Table"));
  Table->setHorizontalHeaderLabels(setup_.headers);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->horizontalHeader()->setSectionResizeMode(setup_.stretchColumn, QHeaderView::Stretch);
  Table->verticalHeader()->setVisible(false);
  Table->setToolTip(setup_.tableTip);
  // Also runs when only the column changes, and possibly from inside Fill() when rows go away, so
  // `show` must cope with being called repeatedly.
  connect(Table, &QTableWidget::currentCellChanged, this, Guarded([this] { actions_.show(); }));
}

QHBoxLayout* TRowTable::MakeEditButtons() {
  btnAdd = NamedButton(window_, "btnAdd", tr("新增(&A)"), setup_.addTip);
  btnRemove = NamedButton(window_, "btnRemove", tr("删除(&D)"), setup_.removeTip);
  btnUp = NamedButton(window_, "btnUp", tr("上移(&U)"), setup_.upTip);
  btnDown = NamedButton(window_, "btnDown", tr("下移(&W)"), setup_.downTip);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {btnAdd, btnRemove, btnUp, btnDown}) {
    row->addWidget(b);
  }
  connect(btnAdd, &QPushButton::clicked, this, Guarded([this] {
            Append();
            actions_.changed();
            // The row was appended, so the last index is the new one.
            ShowRow(Count() - 1);
          }));
  connect(btnRemove, &QPushButton::clicked, this, Guarded([this] {
            const int row = Current();
            if (row >= 0) {
              Remove(row);
              actions_.changed();
              // Selects the row that moved into the gap, or the new last one: removing row 2 of
              // three gives min(2, 1) = 1, and removing the only row gives min(0, -1) = -1, no
              // selection.
              ShowRow(std::min(row, Count() - 1));
            }
          }));
  connect(btnUp, &QPushButton::clicked, this, Guarded([this] { Move(-1); }));
  connect(btnDown, &QPushButton::clicked, this, Guarded([this] { Move(1); }));
  return row;
}

void TRowTable::MakeFileButtons(QHBoxLayout* row) {
  btnImport = NamedButton(window_, "btnImport", tr("导入(&I)…"), setup_.importTip);
  btnExport = NamedButton(window_, "btnExport", tr("导出(&E)…"), setup_.exportTip);
  row->addStretch();
  row->addWidget(btnImport);
  row->addWidget(btnExport);
  connect(btnImport, &QPushButton::clicked, this, Guarded([this] {
            const QString path =
                Dialogs().OpenFileNameOf(window_, setup_.importTitle, tr("JSON (*.json);;所有文件 (*)"));
            if (!path.isEmpty()) {
              Import(path);
            }
          }));
  connect(btnExport, &QPushButton::clicked, this, Guarded([this] {
            const QString path = Dialogs().SaveFileName(window_, setup_.exportTitle, setup_.exportName,
                                                        tr("JSON (*.json);;所有文件 (*)"));
            if (!path.isEmpty()) {
              Export(path);
            }
          }));
}

int TRowTable::Current() const {
  const int row = Table->currentRow();
  // The list can already be shorter than the table, before Fill() has caught up; a row past its
  // end counts as none.
  return row >= 0 && row < Count() ? row : -1;
}

void TRowTable::Fill() {
  const int rows = Count();
  Table->setRowCount(rows);
  for (int row = 0; row < rows; ++row) {
    const QStringList cells = Cells(row);
    for (int column = 0; column < cells.size(); ++column) {
      // Items from an earlier fill are reused; a new one is made only where the cell has none, and
      // the table owns it.
      if (QTableWidgetItem* item = Table->item(row, column)) {
        item->setText(cells[column]);
      } else {
        Table->setItem(row, column, new QTableWidgetItem(cells[column]));
      }
    }
  }
}

void TRowTable::ShowRow(int row) {
  Fill();
  Table->setCurrentCell(row, row < 0 ? -1 : setup_.nameColumn);
  // Called directly because setCurrentCell signals only a changed position: after a removal the
  // same cell can be current with another row's content in it.
  actions_.show();
}

bool TRowTable::Import(const QString& path) {
  return OnFile(actions_.read, path, setup_.importFailed);
}

bool TRowTable::Export(const QString& path) {
  return OnFile(actions_.write, path, setup_.exportFailed);
}

bool TRowTable::OnFile(const std::function<bool(const QString&, QString*)>& step, const QString& path,
                       const QString& failed) {
  QString error;
  if (!step(path, &error)) {
    // Both values go in with one arg() call, so a "%2" inside the path is not taken for the place
    // of the reason.
    Dialogs().MessageBox(window_, QMessageBox::Warning, window_->windowTitle(), failed.arg(path, error));
    return false;
  }
  return true;
}

void TRowTable::Move(int by) {
  const int row = Current();
  const int to = row + by;
  // The row needs its own test: with none selected, -1 + 1 = 0 would pass as a target.
  if (row < 0 || to < 0 || to >= Count()) {
    return;
  }
  Swap(row, to);
  actions_.changed();
  ShowRow(to);
}
