#pragma once
// Runs a line-by-line send (发送 → 逐行发送…): hands each line to the send road when the sender says so,
// keeps its one timer, and feeds it the received blocks. Between runs it watches the stream for the
// board's prompt, which is the default to wait for.

#include <QByteArrayView>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "LineSender.h"

class TLineSendRun : public QObject {
  Q_OBJECT
 public:
  // send(line, number) sends one line the way the send button does and says whether it went.
  explicit TLineSendRun(std::function<bool(const QString& line, int number)> send, QObject* parent = nullptr);
  ~TLineSendRun() override;

  // Starts a run; false (with Finished emitted) when the plan cannot run.
  bool Start(const TLineSendPlan& plan);
  void Stop();
  bool Running() const;
  // The last line seen before a run's first send.
  QString Prompt() const { return prompt_.Prompt(); }
  void SetEncoding(TEncoding encoding) { prompt_.SetEncoding(encoding); }
  // A new opening forgets the last port's prompt; a closing stops a run.
  void PortSwitched(bool open);
  void Received(QByteArrayView block);

 signals:
  // A line went out: the count sent so far, of how many, and its number in the file.
  void Progress(int sent, int total, int line);
  void Finished(bool failed, const QString& message);

 private:
  void Do(const TLineStep& step);

  std::function<bool(const QString&, int)> send_;
  std::unique_ptr<TLineSender> sender_;
  TPromptTracker prompt_;
  QTimer timer_;
};
