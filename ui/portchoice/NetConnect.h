#pragma once
// Opens a port across the network off the window's thread: a connection may take seconds (a host that
// does not answer) and the name lookup cannot be interrupted at all, so the window never waits for it.
// One attempt at a time; a new one, Cancel or the object's end abandons the one under way.

#include <QObject>
#include <QString>
#include <memory>

#include "CommDevice.h"

class TNetConnect : public QObject {
  Q_OBJECT
 public:
  explicit TNetConnect(QObject* parent = nullptr);
  ~TNetConnect() override;

  // Starts opening `name` (a network port name) on a thread of its own; Finished follows on this
  // object's thread unless the attempt is abandoned first.
  void Start(const QString& name);
  // Ends the attempt under way at once: its connection wait is woken and its outcome dropped.
  void Cancel();
  bool Busy() const { return attempt_ != nullptr; }
  QString Name() const { return name_; }

 signals:
  // The outcome of the attempt, to be handed to the component (see PreOpenedFactory).
  void Finished(std::shared_ptr<TOpenResult> result);

 private:
  struct TAttempt;
  void Done(const std::shared_ptr<TAttempt>& attempt, std::shared_ptr<TOpenResult> result);

  std::shared_ptr<TAttempt> attempt_;
  QString name_;
};

// A device factory that gives `result` once for `name`, and opens every other name (or a second opening)
// through `otherwise`.
TCommDeviceFactory PreOpenedFactory(const QString& name, std::shared_ptr<TOpenResult> result,
                                    TCommDeviceFactory otherwise);
