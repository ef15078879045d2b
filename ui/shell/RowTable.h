#pragma once
// A window's list shown as a table and edited a row at a time beside it: 新增, 删除, 上移 and 下移, and the
// whole list imported from or exported to a file chosen in a file dialog, a failure said in a box titled
// like the window. The window keeps the rows and says what its columns show, what a new row holds and how
// a file becomes rows and back; the table keeps itself, its buttons and the current row in step with them.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

// A cell's text on one line: each line break shows as ⏎.
QString OneLine(QString text);

// A push button under the name that tests and tools find it by, with the tip that explains it.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip);

class TRowTable : public QObject {
  Q_OBJECT
 public:
  // The window's own words and columns (any may be left out); the buttons' captions are the same in every
  // window.
  struct TSetup {
    QStringList headers{};
    int stretchColumn = 0;  // takes the width the others leave
    int nameColumn = 0;     // where the cursor of a selected row stands
    QString tableTip{};
    QString addTip{}, removeTip{}, upTip{}, downTip{}, importTip{}, exportTip{};
    QString importTitle{}, exportTitle{}, exportName{};  // the file dialogs; an export starts at exportName
    QString importFailed{}, exportFailed{};              // the boxes' texts: "%1" the file, "%2" the reason
  };
  // What the window does: `changed` once a row was added, removed or moved; `show` puts the current row
  // (or none) in its editor, with 删除 上移 下移 on only for a row; `read` replaces the rows with a file's
  // and `write` writes them to one, each false with the reason when it cannot.
  struct TActions {
    std::function<void()> changed;
    std::function<void()> show;
    std::function<bool(const QString& path, QString* error)> read;
    std::function<bool(const QString& path, QString* error)> write;
  };

  // Makes the table as the next child of `window`.
  TRowTable(QWidget* window, TSetup setup, TActions actions);

  // Makes 新增 删除 上移 下移 as the window's next children (Tab walks a window's controls in the order
  // they are made) and the row that lays them out; MakeFileButtons() then adds 导入… 导出… at its right end.
  QHBoxLayout* MakeEditButtons();
  void MakeFileButtons(QHBoxLayout* row);

  // The selected row, -1 for none.
  int Current() const;
  // The table from the rows, as they are now.
  void Fill();
  // Fills the table, selects `row` (-1: none) and shows it in the window's editor.
  void ShowRow(int row);
  // Replace the rows with a file's, or write them to one; a failure is shown in a message box.
  bool Import(const QString& path);
  bool Export(const QString& path);

  QTableWidget* Table = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnExport = nullptr;

 protected:
  // The rows, as the template below reaches them in the window's list.
  virtual int Count() const = 0;
  virtual QStringList Cells(int row) const = 0;
  virtual void Append() = 0;
  virtual void Remove(int row) = 0;
  virtual void Swap(int row, int other) = 0;

 private:
  void Move(int by);
  // Runs `step` on the file; a failure is told in a box, `failed` filled with the file and the reason.
  bool OnFile(const std::function<bool(const QString&, QString*)>& step, const QString& path,
              const QString& failed);

  QWidget* window_;
  TSetup setup_;
  TActions actions_;
};

// The table over the window's list of rows: `fresh(n)` is the row 新增 adds as the n-th, `cells(row)` the
// text of each column.
template <class Row>
class TRowList final : public TRowTable {
 public:
  TRowList(QWidget* window, QList<Row>& rows, TSetup setup, TActions actions, std::function<Row(int)> fresh,
           std::function<QStringList(const Row&)> cells)
      : TRowTable(window, std::move(setup), std::move(actions)),
        rows_(rows),
        fresh_(std::move(fresh)),
        cells_(std::move(cells)) {}

 protected:
  int Count() const override { return static_cast<int>(rows_.size()); }
  QStringList Cells(int row) const override { return cells_(rows_[row]); }
  void Append() override { rows_.append(fresh_(Count() + 1)); }
  void Remove(int row) override { rows_.removeAt(row); }
  void Swap(int row, int other) override { rows_.swapItemsAt(row, other); }

 private:
  QList<Row>& rows_;
  std::function<Row(int)> fresh_;
  std::function<QStringList(const Row&)> cells_;
};
