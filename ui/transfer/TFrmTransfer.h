#pragma once
// The transfer window (工具 → 发送文件… / 接收文件…): the protocol, the file(s) to send or the folder to
// receive into, start and cancel, and how the transfer goes: file, bytes, rate, time left, block, retries
// and the far end's last answer. The run itself is a TTransferRun owned by the main window.

#include <QWidget>
#include <functional>

#include "TransferJob.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TTransferRun;

class TFrmTransfer : public QWidget {
  Q_OBJECT
 public:
  // portProblem() says why nothing can be sent now (empty when the port is ready); baud() is the line's
  // rate.
  TFrmTransfer(TTransferRun& run, std::function<QString()> portProblem, std::function<qint64()> baud,
               QWidget* parent = nullptr);

  // Shows the window for sending or for receiving (not while a transfer runs in the other direction).
  void Open(bool send);
  bool Sending() const { return send_; }
  // The job the controls describe.
  TTransferJob Job() const;
  // Starts the job, or says in lbStatus why it cannot.
  void Start();

  // Timings for the built-in machines; the defaults unless a test shortens them.
  TSenderTimings SenderTimings;
  TReceiverTimings ReceiverTimings;

  QComboBox* cbProtocol = nullptr;
  QLabel* lbWhat = nullptr;
  QLineEdit* edWhat = nullptr;  // the file(s) to send, or the folder to receive into
  QPushButton* btnBrowse = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnCancel = nullptr;
  QProgressBar* pbProgress = nullptr;
  QLabel* lbFile = nullptr;
  QLabel* lbBytes = nullptr;
  QLabel* lbRate = nullptr;
  QLabel* lbBlock = nullptr;
  QLabel* lbStatus = nullptr;

 private:
  void ShowDirection();
  void Browse();
  void ChoiceChanged();
  void ShowRunning(bool running);
  void ShowProgress(const TTransferProgress& progress);
  void ShowResult(const TTransferResult& result);

  TTransferRun& run_;
  std::function<QString()> portProblem_;
  std::function<qint64()> baud_;
  bool send_ = true;
  QString files_;  // the name box's text while it shows the folder, and the other way round
  QString folder_;
};
