/*
 * Shows a status item while output is stuck, from two sources: a timer that looks at the writer's
 * wait, and callers reporting a refused send. Either is enough to make the item visible, and Show
 * composes the tooltip from whichever apply. Watch has to be called before the port opens, or the
 * timer does not start.
 */
#include "SendHold.h"

#include <QStatusBar>
#include <utility>

#include "Application.h"
#include "StatusItem.h"
#include "TComm.h"

TSendHold::TSendHold(QStatusBar& bar, QObject* parent) : QObject(parent) {
  Item = new TStatusItem("StatusSendHold", tr("输出受阻"), QString(), &bar);
  Item->SetDot(QColor(0xC6, 0x28, 0x28));
  bar.addWidget(Item);
  Item->hide();
  look_ = new QTimer(this);
  look_->setInterval(50);
  connect(look_, &QTimer::timeout, this, Guarded([this] { Look(); }));
}

void TSendHold::Watch(std::function<TOutputWait()> state, std::function<QString()> reason) {
  state_ = std::move(state);
  reasonOf_ = std::move(reason);
}

void TSendHold::PortSwitched(bool open) {
  Release();
  // Look calls state_ without testing it, so the timer runs only once a state function has been
  // given.
  if (open && state_) {
    look_->start();
  } else {
    look_->stop();
  }
}

void TSendHold::Look() {
  const TOutputWait wait = state_();
  waitedMs_ = wait.WaitedMs;
  bytes_ = wait.Bytes;
  // While held, the reason passed to Hold stands and is not overwritten here.
  if (waitedMs_ > kShowAfterMs && !held_ && reasonOf_) {
    reason_ = reasonOf_();
  }
  Show();
}

void TSendHold::Hold(const QString& reason, QByteArray rest) {
  held_ = true;
  gone_ = false;
  reason_ = reason;
  if (!rest.isEmpty()) {
    rest_ = std::move(rest);
  }
  Show();
}

void TSendHold::Gone() {
  held_ = true;
  gone_ = true;
  Show();
}

void TSendHold::Show() {
  const bool waiting = waitedMs_ > kShowAfterMs;
  if (!held_ && !waiting) {
    Item->hide();
    return;
  }
  QString tip;
  // A lost port outranks the other texts; a later Hold clears gone_ again.
  if (gone_) {
    tip = tr("串口已断开：发送未被接受，也未计数和回显。\n请关闭串口后重新打开，或勾选 设置 → 自动重连。");
  } else {
    if (held_) {
      tip = tr("发送队列已满，新的发送未被接受，也未计数和回显（定时发送暂停）。\n");
    }
    if (waiting) {
      tip += tr("输出已等待 %1 秒，%2 字节待发送。\n")
                 .arg(static_cast<double>(waitedMs_) / 1000, 0, 'f', 1)
                 .arg(bytes_);
    }
    tip += tr("原因：") + reason_;
    if (!rest_.isEmpty()) {
      tip += tr("\n上一次发送还剩 %1 字节，队列空出后继续发送").arg(rest_.size());
    }
  }
  Item->setToolTip(tip);
  Item->show();
}

QByteArray TSendHold::TakeRest() {
  // Taking the rest also empties it, so the same bytes are not handed out twice.
  return std::exchange(rest_, QByteArray());
}

void TSendHold::Release() {
  held_ = false;
  gone_ = false;
  rest_.clear();
  Show();
}
