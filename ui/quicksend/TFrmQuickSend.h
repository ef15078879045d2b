#pragma once
// The quick-send window (发送 → 快捷发送…): a list of named commands to send with one click, or all in
// order with a delay between them, once or in a loop. The list is kept in the configuration folder after
// every change, written on the saver's thread once the typing pauses.

#include <QWidget>
#include <functional>

#include "ConfigSaver.h"
#include "QuickSendList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTableWidget;
class TQuickSendSequence;
class TRowTable;

class TFrmQuickSend : public QWidget {
  Q_OBJECT
 public:
  // send(entry) sends one entry the way the main window's send button does and says whether it went.
  TFrmQuickSend(std::function<bool(const TQuickEntry&)> send, QWidget* parent = nullptr);

  const TQuickList& List() const { return list_; }
  void SetList(const TQuickList& list);
  // Sends entry i; false when it did not go.
  bool SendEntry(int i);
  void SendAll();
  void StopAll();
  bool SendingAll() const;
  // Replace the list with a file's, or write it to one; a failure is shown in a message box.
  bool Import(const QString& path);
  bool Export(const QString& path);
  // True while a change is not yet on disk: it waits for the pause in typing that saves it, or is being
  // written.
  bool SavePending() const;
  // Hands a waiting change to the saver now.
  void SaveNow();
  ~TFrmQuickSend() override;

  QTableWidget* Table = nullptr;
  QLineEdit* edName = nullptr;
  QPlainTextEdit* edText = nullptr;
  QCheckBox* cbHex = nullptr;
  QComboBox* cbEnding = nullptr;
  QComboBox* cbChecksum = nullptr;
  QLabel* lblOrder = nullptr;  // what the selected entry puts on the line, in order
  QPushButton* btnAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnUp = nullptr;
  QPushButton* btnDown = nullptr;
  QPushButton* btnSend = nullptr;
  QPushButton* btnSendAll = nullptr;
  QSpinBox* seDelay = nullptr;
  QCheckBox* cbLoop = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnExport = nullptr;

 private:
  void CreateControls();
  void ShowEntry();
  void EditEntry();
  void Changed();
  void Saved(const QString& path, bool ok, const QString& error);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<bool(const TQuickEntry&)> send_;
  TQuickList list_;
  TRowTable* rows_ = nullptr;
  TQuickSendSequence* sequence_ = nullptr;
  bool showing_ = false;
  QTimer* saveTimer_ = nullptr;
  bool saveFailed_ = false;  // said once, until a save works again
  // Going with the window, it waits a bounded time for the last save.
  TConfigSaver saver_;
};
