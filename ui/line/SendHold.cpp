#include "SendHold.h"

#include <QStatusBar>
#include <utility>

#include "StatusItem.h"

TSendHold::TSendHold(QStatusBar& bar, QObject* parent) : QObject(parent) {
  Item = new TStatusItem("StatusSendHold", QStringLiteral("输出受阻"), QString(), &bar);
  Item->SetDot(QColor(0xC6, 0x28, 0x28));
  bar.addWidget(Item);
  Item->hide();
}

void TSendHold::Hold(const QString& reason, QByteArray rest) {
  held_ = true;
  if (!rest.isEmpty()) {
    rest_ = std::move(rest);
  }
  QString tip =
      QStringLiteral("发送队列已满，新的发送未被接受，也未计数和回显（定时发送暂停）。\n原因：") + reason;
  if (!rest_.isEmpty()) {
    tip += QStringLiteral("\n上一次发送还剩 %1 字节，队列空出后继续发送").arg(rest_.size());
  }
  Item->setToolTip(tip);
  Item->show();
}

QByteArray TSendHold::TakeRest() {
  return std::exchange(rest_, QByteArray());
}

void TSendHold::Release() {
  held_ = false;
  rest_.clear();
  Item->hide();
}
