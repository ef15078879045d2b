#pragma once
// The window's side of a file transfer: starts the worker on its own thread, carries the received bytes
// to it and its bytes to the port's bounded writer, a stretch at a time, and reports what it hears.
// Only one transfer runs at a time; while it runs, the received bytes are the transfer's.

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>

#include "TransferJob.h"

class QThread;
class TTransferWorker;

// How the run reaches the port.
struct TTransferLine {
  // Hands bytes to the port's writer (at most 65535 at once); false when it refused them (full, or closed).
  std::function<bool(const QByteArray&)> write;
  // Bytes handed over that have not gone out yet.
  std::function<qint64()> waiting;
  // True as a run starts, false as it ends: the port hands over what it received at once meanwhile,
  // rather than after its usual quiet gap, which would cost every block's answer that gap.
  std::function<void(bool running)> running;
};

class TTransferRun : public QObject {
  Q_OBJECT
 public:
  explicit TTransferRun(TTransferLine line, QObject* parent = nullptr);
  ~TTransferRun() override;

  // False when one is already running.
  bool Start(const TTransferJob& job);
  // Sends CAN to the far end; Finished follows once the far end is quiet.
  void Cancel();
  // Ends a run at once without sending anything: the port has closed.
  void PortClosed();
  bool Running() const { return worker_ != nullptr; }
  const TTransferJob& Job() const { return job_; }

  void Received(const QByteArray& block);
  // The port's writer has emptied its queue.
  void LineRoom();

 signals:
  void Began(const QStringList& names, qint64 total);
  void Progress(const TTransferProgress& progress);
  void Finished(const TTransferResult& result);

 private:
  void Flush();
  void OnFinished(const TTransferResult& result);
  template <class F>
  void Post(F call);

  TTransferLine line_;
  TTransferJob job_;
  QThread* thread_ = nullptr;
  TTransferWorker* worker_ = nullptr;
  QByteArray pending_;  // the worker's bytes the writer has not taken yet
  bool roomSent_ = false;
  QTimer poll_;  // looks at the writer again while it holds too much
};
