#pragma once
// The auto-reply window (工具 → 自动应答): a table of rules, each a pattern in the received stream and the
// reply it gets, with a delay, once or every time, on or off. The rules work whether or not the window is
// open; they are kept in the configuration folder after every change, written on the saver's thread.

#include <QWidget>

#include "AutoReplyRules.h"
#include "ConfigSaver.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TAutoReplyEngine;
class TRowTable;

class TFrmAutoReply : public QWidget {
  Q_OBJECT
 public:
  // The engine runs the rules; the window edits them. A damaged rules file found at start is set aside and
  // the user told so.
  TFrmAutoReply(TAutoReplyEngine& engine, QWidget* parent = nullptr);

  const TAutoReplyList& Rules() const { return rules_; }
  void SetRules(const TAutoReplyList& rules);
  // Replace the rules with a file's, or write them to one; a failure is shown in a message box.
  bool Import(const QString& path);
  bool Export(const QString& path);
  // True while a change is not yet on disk.
  bool SavePending() const;

  QTableWidget* Table = nullptr;
  QCheckBox* cbEnabled = nullptr;
  QLineEdit* edName = nullptr;
  QComboBox* cbKind = nullptr;
  QLineEdit* edPattern = nullptr;
  QPlainTextEdit* edReply = nullptr;
  QCheckBox* cbHex = nullptr;
  QComboBox* cbEnding = nullptr;
  QComboBox* cbChecksum = nullptr;
  QSpinBox* seDelay = nullptr;
  QCheckBox* cbOnce = nullptr;
  QLabel* lbProblem = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnExport = nullptr;

 private:
  void CreateControls();
  void ShowRule();
  void EditRule();
  void Changed();
  void Saved(const QString& path, bool ok, const QString& error);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TAutoReplyEngine& engine_;
  TAutoReplyList rules_;
  TRowTable* rows_ = nullptr;
  bool showing_ = false;
  // False while the file could not be read nor set aside: it is never written over.
  bool mayWrite_ = true;
  bool saveFailed_ = false;  // said once, until a save works again
  // Going with the window, it waits a bounded time for the last save.
  TConfigSaver saver_;
};
