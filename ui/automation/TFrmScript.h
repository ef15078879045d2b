#pragma once
// The script window (工具 → 脚本): an editor, run and stop, the script's own log, and the last ten script
// files opened or saved. The script runs on a thread of its own (TScriptRunner); the window and the
// keyboard stay free while it runs.

#include <QWidget>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TScriptRunner;

class TFrmScript : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRecent = 10;

  // start(code, name) starts the script as the main window sets it up; a reason when it did not start.
  TFrmScript(TScriptRunner& runner, std::function<QString(const QString& code, const QString& name)> start,
             QWidget* parent = nullptr);

  bool Load(const QString& path);
  bool Save(const QString& path);
  void RunOrStop();
  QStringList Recent() const;

  QPlainTextEdit* edCode = nullptr;
  QPlainTextEdit* edLog = nullptr;
  QPushButton* btnRun = nullptr;
  QPushButton* btnOpen = nullptr;
  QPushButton* btnSave = nullptr;
  QComboBox* cbRecent = nullptr;

 private:
  void Remember(const QString& path);
  void FillRecent();
  void AddLog(const QString& text);

  TScriptRunner& runner_;
  std::function<QString(const QString&, const QString&)> start_;
  QString path_;
};
