#pragma once
// The words and numbers of the transfer window and of the two lines a transfer leaves in the receive
// area: sizes, rates, times, the file list as the name box holds it.

#include <QString>
#include <QStringList>

#include "TransferJob.h"

// "850 B/s", "11.3 KB/s", "1.25 MB/s"; "—" before any time has passed.
QString RateText(qint64 bytes, qint64 ms);
// "0.8 秒", "42 秒", "3 分 05 秒", "1 时 02 分".
QString DurationText(qint64 ms);
// What is left at the rate so far; empty when it cannot be told.
QString TimeLeftText(qint64 done, qint64 total, qint64 ms);

// The name box: one path as it is, or several each in double quotes (as the file dialog writes them).
QStringList SplitFileList(const QString& text);
QString JoinFileList(const QStringList& paths);

// The receive area's line at the start (after the stamp): what goes which way, by which protocol.
QString TransferStartText(const TTransferJob& job, const QStringList& names, qint64 total);
// ... and at the end: the result with its files, size, time, rate and retries, or the reason it failed.
QString TransferEndText(bool send, const TTransferResult& result);
