// The table of a window's list: 新增, 删除, 上移 and 下移 at the ends of the list and with no row selected,
// and 导入…/导出… from the button through the file dialog to the window's reading or writing and the box
// that tells a failure.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "Dialogs.h"
#include "RowTable.h"

namespace {

// Runs the table against a bare window with nothing modal: the message box hook and the four
// callbacks write what they are given into the fields below, and the tests compare those fields
// after clicking real buttons.
class RowTable : public testing::Test {
 protected:
  void SetUp() override {
    // The hooks are copied before the first one is replaced, since TearDown assigns this copy
    // back; taken later, it would carry a lambda holding this fixture into the next test.
    saved_ = Dialogs();
    Dialogs().MessageBox = [this](QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                  const QString& text) {
      EXPECT_EQ(parent, &window);
      EXPECT_EQ(icon, QMessageBox::Warning);
      boxes.push_back(title + u'|' + text);
    };
    window.setWindowTitle(QStringLiteral("清单"));
    table = new TRowList<QString>(
        &window, rows,
        {.headers = {QStringLiteral("名称")},
         .importTitle = QStringLiteral("导入清单"),
         .exportTitle = QStringLiteral("导出清单"),
         .exportName = QStringLiteral("list.json"),
         .importFailed = QStringLiteral("无法导入 %1：%2"),
         .exportFailed = QStringLiteral("无法导出到 %1：%2")},
        {.changed = [this] { ++changes; },
         .show = [this] { shown = table->Current(); },
         .read = [this](const QString& path,
                        QString* error) { return Done(QStringLiteral("read ") + path, error); },
         .write = [this](const QString& path,
                         QString* error) { return Done(QStringLiteral("write ") + path, error); }},
        [](int number) { return QStringLiteral("n%1").arg(number); },
        [](const QString& row) { return QStringList{row}; });
    // The file buttons are added to the same layout as the edit buttons, and setting that layout
    // on the window makes the window the parent of them all.
    QHBoxLayout* buttons = table->MakeEditButtons();
    table->MakeFileButtons(buttons);
    window.setLayout(buttons);
  }
  void TearDown() override { Dialogs() = saved_; }

  // Stands in for both reading and writing a file. The call is recorded before the refusal is
  // looked at, so a failed attempt still shows up in calls; on success the error text is left
  // untouched.
  bool Done(const QString& call, QString* error) {
    calls.push_back(call);
    if (!refusal.isEmpty()) {
      *error = refusal;
    }
    return refusal.isEmpty();
  }

  // What the table shows, row by row.
  QStringList Shown() const {
    // Read from the cells and not from rows, so a test can tell a changed list from a table that
    // was not redrawn after it.
    QStringList cells;
    for (int row = 0; row < table->Table->rowCount(); ++row) {
      cells << table->Table->item(row, 0)->text();
    }
    return cells;
  }

  QList<QString> rows;  // outlives the window and its table
  // Members are destroyed in reverse order of declaration, so the window has to stay below rows.
  QWidget window;
  TRowTable* table = nullptr;
  int changes = 0;
  // Starts at a value that is neither a row nor the -1 of no selection, so a callback that never
  // ran cannot pass for either.
  int shown = -2;
  QString refusal;  // the reason the window's reading or writing fails with; empty: it works
  std::vector<QString> calls;
  std::vector<QString> boxes;

 private:
  TDialogs saved_;
};

TEST_F(RowTable, EditsAtTheEndsAndWithoutASelectionLeaveTheRowsAlone) {
  rows = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  table->ShowRow(0);
  // The steps share one list, so each expected result builds on the step before: after "b", "a",
  // "c", moving row 2 up gives "b", "c", "a" and the selection follows the moved row to 1.
  const struct {
    int select;  // -1: none
    QPushButton* TRowTable::*button;
    QStringList rows;
    int current;
    bool changed;
  } steps[] = {
      {0, &TRowTable::btnUp, {"a", "b", "c"}, 0, false},   {0, &TRowTable::btnDown, {"b", "a", "c"}, 1, true},
      {2, &TRowTable::btnDown, {"b", "a", "c"}, 2, false}, {2, &TRowTable::btnUp, {"b", "c", "a"}, 1, true},
      {2, &TRowTable::btnRemove, {"b", "c"}, 1, true},  // the last gone, the new last is selected
      {0, &TRowTable::btnRemove, {"c"}, 0, true},          {-1, &TRowTable::btnRemove, {"c"}, -1, false},
      {-1, &TRowTable::btnUp, {"c"}, -1, false},           {-1, &TRowTable::btnDown, {"c"}, -1, false},
      {-1, &TRowTable::btnAdd, {"c", "n2"}, 1, true},  // numbered after the rows there are
      {1, &TRowTable::btnRemove, {"c"}, 0, true},          {0, &TRowTable::btnRemove, {}, -1, true},
      {-1, &TRowTable::btnAdd, {"n1"}, 0, true},
  };
  for (const auto& s : steps) {
    // Row and column both -1 leave the table without a current cell.
    table->Table->setCurrentCell(s.select, s.select < 0 ? -1 : 0);
    // Taken after the selection is set, so the difference counts what the click alone reported.
    const int before = changes;
    (table->*s.button)->click();
    const QString step = (table->*s.button)->objectName() + QStringLiteral(" at %1").arg(s.select);
    EXPECT_EQ(rows, s.rows) << step.toStdString();
    EXPECT_EQ(Shown(), s.rows) << step.toStdString();
    EXPECT_EQ(table->Current(), s.current) << step.toStdString();
    EXPECT_EQ(shown, s.current) << step.toStdString() << ": the editor shows the selected row";
    EXPECT_EQ(changes, before + (s.changed ? 1 : 0)) << step.toStdString();
  }
}

TEST_F(RowTable, ImportAndExportGoFromTheButtonThroughTheFileDialog) {
  QStringList asked;
  QString chosen;
  // Both file hooks capture this test's locals by reference and are dropped when TearDown restores
  // the saved set.
  Dialogs().OpenFileNameOf = [&](QWidget* parent, const QString& title, const QString& filter) {
    EXPECT_EQ(parent, &window);
    asked << title + u'|' + filter;
    return chosen;
  };
  Dialogs().SaveFileName = [&](QWidget* parent, const QString& title, const QString& name,
                               const QString& filter) {
    EXPECT_EQ(parent, &window);
    asked << title + u'|' + name + u'|' + filter;
    return chosen;
  };
  const QString json = QStringLiteral("JSON (*.json);;所有文件 (*)");
  const struct {
    QPushButton* TRowTable::*button;
    QString chosen;  // empty: the dialog is cancelled
    QString refusal;
    QString asked;
    QString call;  // empty: none
    QString box;   // empty: none
  } cases[] = {
      {&TRowTable::btnImport, "", "", "导入清单|" + json, "", ""},
      {&TRowTable::btnImport, "/in.json", "", "导入清单|" + json, "read /in.json", ""},
      {&TRowTable::btnImport, "/in.json", "坏了", "导入清单|" + json, "read /in.json",
       "清单|无法导入 /in.json：坏了"},
      {&TRowTable::btnExport, "", "", "导出清单|list.json|" + json, "", ""},
      {&TRowTable::btnExport, "/out.json", "", "导出清单|list.json|" + json, "write /out.json", ""},
      {&TRowTable::btnExport, "/out.json", "满了", "导出清单|list.json|" + json, "write /out.json",
       "清单|无法导出到 /out.json：满了"},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the comparisons below also catch a second dialog, call or box.
    asked.clear();
    calls.clear();
    boxes.clear();
    chosen = c.chosen;
    refusal = c.refusal;
    (table->*c.button)->click();
    const std::string name =
        ((table->*c.button)->objectName() + u' ' + c.chosen + u' ' + c.refusal).toStdString();
    EXPECT_EQ(asked, QStringList{c.asked}) << name;
    EXPECT_EQ(calls, c.call.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.call}) << name;
    // The expected text is the window's title, then the message with the path as %1 and the
    // refusal as %2.
    EXPECT_EQ(boxes, c.box.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.box}) << name;
  }
  // Called by the window itself, they say whether it went.
  refusal.clear();
  EXPECT_TRUE(table->Import(QStringLiteral("/a.json")));
  EXPECT_TRUE(table->Export(QStringLiteral("/b.json")));
  refusal = QStringLiteral("不行");
  EXPECT_FALSE(table->Import(QStringLiteral("/a.json")));
  EXPECT_FALSE(table->Export(QStringLiteral("/b.json")));
  // Holds for the successful imports above as well as the refused ones.
  EXPECT_EQ(changes, 0) << "reading a file is the window's change, not the table's";
}

}  // namespace
