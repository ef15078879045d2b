#include "ReceiveCap.h"

#include <QLocale>
#include <utility>

#include "ReceiveMemo.h"

TReceiveCap::TReceiveCap(TReceiveMemo* memo, std::function<QString()> stamp)
    : QObject(memo), memo_(memo), stamp_(std::move(stamp)) {
  SetBytes(kDefaultBytes);
  connect(memo_, &TReceiveMemo::OldestDropped, this, &TReceiveCap::Dropped);
}

void TReceiveCap::SetBytes(qint64 bytes) {
  bytes_ = bytes;
  TReceiveLimit limit;
  limit.bytes = bytes;
  memo_->SetLimit(limit);
}

void TReceiveCap::Dropped(qint64 paragraphs) {
  // Only the first drop since the area was emptied is news; the note's own line may drop more.
  if (memo_->DroppedSinceClear() != paragraphs) {
    return;
  }
  const QString size =
      QLocale(QLocale::English).formattedDataSize(bytes_, 0, QLocale::DataSizeTraditionalFormat);
  memo_->AppendLine(stamp_() + tr(" 提示】 接收区已满 (%1)，最早的行开始删除；"
                                  "要保留全部数据，请用 工具 → 记录到文件")
                                   .arg(size));
}
