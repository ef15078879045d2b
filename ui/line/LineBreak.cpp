#include "LineBreak.h"

#include <QAction>
#include <QMenu>

#include "Application.h"
#include "TComm.h"

TLineBreak::TLineBreak(TComm& comm, QMenu& send, QObject* parent) : QObject(parent), comm_(comm) {
  Action = send.addAction(tr("发送中断 (250 ms)(&B)"));
  Action->setObjectName(QStringLiteral("ActionBreak"));
  clear_.setSingleShot(true);
  clear_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end the break early
  clear_.setInterval(kBreakLength);
  // Timed here rather than by a blocking call, so the window keeps running during the break.
  connect(&clear_, &QTimer::timeout, this, Guarded([this] { End(); }));
  connect(Action, &QAction::triggered, this, Guarded([this] { Send(); }));
  Show();
}

void TLineBreak::PortSwitched(bool open, bool hasLines) {
  open_ = open;
  hasLines_ = hasLines;
  clear_.stop();  // closing ends a break in any case
  Show();
}

void TLineBreak::Send() {
  if (!open_ || Sending()) {
    return;
  }
  const TCommStatus status = comm_.SetBreak(true);
  if (status == TCommStatus::Ok) {
    clear_.start();
  } else if (status == TCommStatus::Unsupported) {
    hasLines_ = false;
  }
  Show();
}

void TLineBreak::End() {
  comm_.SetBreak(false);
  Show();
}

void TLineBreak::Show() {
  Action->setEnabled(open_ && hasLines_ && !Sending());
  if (!open_) {
    Action->setToolTip(tr("串口未打开"));
  } else if (!hasLines_) {
    Action->setToolTip(tr("此端口没有可以中断的线路（例如伪终端）"));
  } else {
    Action->setToolTip(tr("让发送线保持 250 毫秒的中断状态 (Break)"));
  }
}
