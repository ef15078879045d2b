#pragma once
// Sends a list's entries in order, one every delay, once or round and round, until told to stop or a send
// is refused (the port closed, say).

#include <QObject>
#include <QTimer>
#include <functional>

class TQuickSendSequence : public QObject {
  Q_OBJECT
 public:
  // send(i) sends entry i and says whether it went; count() is the number of entries now.
  TQuickSendSequence(std::function<bool(int)> send, std::function<int()> count, QObject* parent = nullptr);

  // The first entry goes at once, each next one delayMs after the one before.
  void Start(int delayMs, bool loop);
  void Stop();
  bool Running() const { return timer_.isActive() || inStep_; }
  // The entry the next step sends.
  int Next() const { return next_; }

 signals:
  void RunningChanged(bool running);

 private:
  void Step();

  std::function<bool(int)> send_;
  std::function<int()> count_;
  QTimer timer_;
  bool loop_ = false;
  bool inStep_ = false;
  int next_ = 0;
};
