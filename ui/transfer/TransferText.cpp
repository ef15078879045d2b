/*
 * Turns a transfer's raw counts and results into display text, and converts the name box's text to
 * a path list and back. The functions keep no state. Time left and the closing line both build on
 * DurationText, so durations round alike everywhere; the closing line also uses RateText.
 */
#include "TransferText.h"

#include <QCoreApplication>
#include <QFileInfo>

QString RateText(qint64 bytes, qint64 ms) {
  if (ms <= 0) {
    return QStringLiteral("—");
  }
  // Bytes become a double before the multiplication, so large counts cannot overflow. 30000 bytes
  // in 2000 ms are 15000 B/s, shown as "14.6 KB/s".
  const double perSecond = static_cast<double>(bytes) * 1000.0 / static_cast<double>(ms);
  if (perSecond < 1024.0) {
    return QStringLiteral("%1 B/s").arg(qRound64(perSecond));
  }
  if (perSecond < 1024.0 * 1024.0) {
    return QStringLiteral("%1 KB/s").arg(perSecond / 1024.0, 0, 'f', 1);
  }
  return QStringLiteral("%1 MB/s").arg(perSecond / (1024.0 * 1024.0), 0, 'f', 2);
}

QString DurationText(qint64 ms) {
  ms = qMax<qint64>(0, ms);
  if (ms < 10000) {
    return QCoreApplication::translate("TransferText", "%1 秒")
        .arg(static_cast<double>(ms) / 1000.0, 0, 'f', 1);
  }
  // Rounded before the unit is chosen: 59600 ms becomes 60 seconds and shows as "1 分 00 秒", never
  // as 60 秒.
  const qint64 seconds = (ms + 500) / 1000;
  if (seconds < 60) {
    return QCoreApplication::translate("TransferText", "%1 秒").arg(seconds);
  }
  if (seconds < 3600) {
    return QCoreApplication::translate("TransferText", "%1 分 %2 秒")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  }
  // Leftover seconds are dropped here: 3725 s gives "1 时 02 分".
  return QCoreApplication::translate("TransferText", "%1 时 %2 分")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
}

QString TimeLeftText(qint64 done, qint64 total, qint64 ms) {
  // A total of -1 means unknown, and done must be above zero because it is the divisor below.
  if (total < 0 || done <= 0 || ms <= 0 || done > total) {
    return {};
  }
  // Assumes the average rate so far holds: 250000 of 1000000 bytes in 5000 ms leaves 15000 ms.
  const double left = static_cast<double>(total - done) * static_cast<double>(ms) / static_cast<double>(done);
  return DurationText(static_cast<qint64>(left));
}

QStringList SplitFileList(const QString& text) {
  const QString trimmed = text.trimmed();
  // Without a leading quote the whole text is one path, so spaces in it need no quoting.
  if (!trimmed.startsWith(QLatin1Char('"'))) {
    return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
  }
  QStringList paths;
  qsizetype at = 0;
  while (at < trimmed.size()) {
    const qsizetype open = trimmed.indexOf(QLatin1Char('"'), at);
    if (open < 0) {
      break;
    }
    qsizetype close = trimmed.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0) {
      close = trimmed.size();  // an unclosed quote runs to the end
    }
    const QString path = trimmed.mid(open + 1, close - open - 1);
    if (!path.isEmpty()) {
      paths << path;
    }
    // After an unclosed quote this lies past the end, which stops the loop.
    at = close + 1;
  }
  return paths;
}

// An empty list gives an empty string, which SplitFileList turns back into an empty list.
QString JoinFileList(const QStringList& paths) {
  if (paths.size() == 1) {
    return paths[0];
  }
  QStringList quoted;
  for (const QString& path : paths) {
    quoted << QLatin1Char('"') + path + QLatin1Char('"');
  }
  return quoted.join(QLatin1Char(' '));
}

QString TransferStartText(const TTransferJob& job, const QStringList& names, qint64 total) {
  if (job.send) {
    return QCoreApplication::translate("TransferText", "开始发送 %1（%2 字节），%3")
        .arg(names.join(QCoreApplication::translate("TransferText", "、")))
        .arg(total)
        .arg(job.choice.caption);
  }
  return QCoreApplication::translate("TransferText", "开始接收到 %1，%2").arg(job.folder, job.choice.caption);
}

QString TransferEndText(bool send, const TTransferResult& result) {
  QString facts = QCoreApplication::translate("TransferText", "%1 字节，用时 %2，%3")
                      .arg(result.bytes)
                      .arg(DurationText(result.elapsedMs), RateText(result.bytes, result.elapsedMs));
  // lrzsz runs report -1, and the retry part is then left out.
  if (result.retries >= 0) {
    facts += QCoreApplication::translate("TransferText", "，重试 %1 次").arg(result.retries);
  }
  switch (result.state) {
    case TTransferState::Done: {
      if (send) {
        return QCoreApplication::translate("TransferText", "发送完成：%1，%2")
            .arg(result.files.join(QCoreApplication::translate("TransferText", "、")), facts);
      }
      // A receiving run lists full paths, so names and folder are separated here; the folder comes
      // from the first file and stays empty when nothing arrived.
      QStringList names;
      for (const QString& path : result.files) {
        names << QFileInfo(path).fileName();
      }
      const QString folder = result.files.isEmpty() ? QString() : QFileInfo(result.files[0]).absolutePath();
      return QCoreApplication::translate("TransferText", "接收完成：%1（在 %2），%3")
          .arg(names.join(QCoreApplication::translate("TransferText", "、")), folder, facts);
    }
    case TTransferState::Cancelled:
      return QCoreApplication::translate("TransferText", "%1已取消：%2（%3）")
          .arg(send ? QCoreApplication::translate("TransferText", "发送")
                    : QCoreApplication::translate("TransferText", "接收"),
               result.message, facts);
    // Running shares the failure text, so a result left in that state still yields a line.
    case TTransferState::Failed:
    case TTransferState::Running:
      break;
  }
  return QCoreApplication::translate("TransferText", "%1失败：%2（%3）")
      .arg(send ? QCoreApplication::translate("TransferText", "发送")
                : QCoreApplication::translate("TransferText", "接收"),
           result.message, facts);
}
