#pragma once
// One transfer on a thread of its own, so that the window's thread never waits on the files or on lrzsz:
// the built-in X/YMODEM machine with its file side, or an lrzsz program through the relay. Bytes from the
// line come in by Feed; bytes for the line leave by Output, which the window hands to the port's writer.
//
// lrzsz's receivers work in a hidden folder inside the chosen one; only when the run succeeds are their
// files moved out, each under a name that is free, so that a broken or cancelled run leaves nothing
// under a final name and nothing is ever written over.

#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "TransferJob.h"

class TFileSendSource;
class TFolderReceiveSink;
class TLrzszProcess;
class TXmodemReceiver;
class TXmodemSender;

class TTransferWorker : public QObject {
  Q_OBJECT
 public:
  explicit TTransferWorker(TTransferJob job);
  ~TTransferWorker() override;

  // These run on the worker's thread.
  void Start();
  void Feed(const QByteArray& bytes);
  // Everything written so far has gone to the port: a streaming sender may build its next stretch.
  void Room();
  // Sends CAN to the far end and ends once it is quiet.
  void Cancel();
  // Ends at once with `message`, sending nothing (the port is gone).
  void Abandon(const QString& message);

 signals:
  // The files (names, and their bytes in all when sending; -1 when receiving).
  void Began(const QStringList& names, qint64 total);
  void Output(const QByteArray& bytes);
  void Progress(const TTransferProgress& progress);
  void Finished(const TTransferResult& result);

 private:
  TMs Now() const { return clock_.elapsed(); }
  qint64 Elapsed() const { return firstByte_ < 0 ? 0 : Now() - firstByte_; }
  void StartLrzsz();
  void Pump();
  void Report();
  void EndMachine();
  void EndLrzsz(bool ok, const QString& message);
  void Fail(const QString& message);
  void End(TTransferResult result);

  TTransferJob job_;
  QElapsedTimer clock_;
  TMs firstByte_ = -1;
  QTimer* tick_ = nullptr;
  QTimer* report_ = nullptr;
  bool room_ = true;
  bool ended_ = false;
  bool cancelled_ = false;
  QString abandoned_;
  QStringList names_;
  qint64 total_ = -1;
  qint64 lineBytes_ = 0;
  std::unique_ptr<TFileSendSource> source_;
  std::unique_ptr<TFolderReceiveSink> sink_;
  std::unique_ptr<TXmodemSender> sender_;
  std::unique_ptr<TXmodemReceiver> receiver_;
  std::unique_ptr<QTemporaryDir> staging_;
  std::unique_ptr<TLrzszProcess> lrzsz_;
};
