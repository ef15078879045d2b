#pragma once
// The line-by-line window (发送 → 逐行发送…): what to send (the send box or a text file), what to wait for
// after each line (the board's prompt, or a fixed gap), how long to wait, and the answers that stop the
// run. Start and stop; the run itself is a TLineSendRun.

#include <QWidget>
#include <functional>

#include "LineSender.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TLineSendRun;

class TFrmLineSend : public QWidget {
  Q_OBJECT
 public:
  // boxText() is the send box's text now; encoding() the chosen encoding.
  TFrmLineSend(TLineSendRun& run, std::function<QString()> boxText, std::function<TEncoding()> encoding,
               QWidget* parent = nullptr);

  // The plan the controls describe; empty lines with the reason in error when the file cannot be read.
  TLineSendPlan Plan(QString* error) const;
  // Fills the prompt with the one last seen, unless the user typed one.
  void TakePrompt();
  void StartOrStop();

  QRadioButton* rbBox = nullptr;
  QRadioButton* rbFile = nullptr;
  QLineEdit* edFile = nullptr;
  QPushButton* btnBrowse = nullptr;
  QRadioButton* rbPrompt = nullptr;
  QLineEdit* edPrompt = nullptr;
  QRadioButton* rbGap = nullptr;
  QSpinBox* seGap = nullptr;
  QSpinBox* seTimeout = nullptr;
  QPlainTextEdit* edFailures = nullptr;
  QPushButton* btnStart = nullptr;
  QLabel* lbStatus = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TLineSendRun& run_;
  std::function<QString()> boxText_;
  std::function<TEncoding()> encoding_;
  bool promptTyped_ = false;
};
