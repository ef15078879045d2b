#include "TransferFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

TFileSendSource::TFileSendSource(QStringList paths) : paths_(std::move(paths)) {}

bool TFileSendSource::Open(int index, TFileInfo* info, QString* error) {
  file_.close();
  file_.setFileName(paths_.value(index));
  // Unbuffered: each block is read when it is sent, so a file that changes meanwhile is noticed.
  if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    *error = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
    return false;
  }
  const QFileInfo fileInfo(file_);
  info->name = fileInfo.fileName();
  info->size = file_.size();
  info->mtime = fileInfo.lastModified().toSecsSinceEpoch();
  info->mode = static_cast<quint32>(0100000 | 0644);
  return true;
}

bool TFileSendSource::Read(qint64 max, QByteArray* out, QString* error) {
  *out = file_.read(max);
  if (out->isEmpty() && max > 0 && file_.error() != QFileDevice::NoError) {
    *error = QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString());
    return false;
  }
  return true;
}

QString SafeFileName(const QString& name, const QString& fallback) {
  QString last = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  QString clean;
  for (const QChar c : last) {
    if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
      clean += c;
    }
  }
  clean = clean.trimmed();
  if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String("..")) {
    return fallback;
  }
  return clean;
}

QString NumberedName(const QString& name, int n) {
  if (n == 0) {
    return name;
  }
  // The suffix goes before the extension so the file still opens with the same program.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > 0) {
    return QStringLiteral("%1 (%2)%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
  }
  return QStringLiteral("%1 (%2)").arg(name).arg(n);
}

TFolderReceiveSink::TFolderReceiveSink(QString folder, QString unnamed)
    : folder_(std::move(folder)), unnamed_(std::move(unnamed)) {}

TFolderReceiveSink::~TFolderReceiveSink() {
  Abort();
}

bool TFolderReceiveSink::Begin(const TFileInfo& info, QString* error) {
  Abort();
  name_ = SafeFileName(info.name, unnamed_);
  mtime_ = info.mtime;
  // A hidden temporary name in the same folder, so the final rename stays on one file system.
  auto part =
      std::make_unique<QTemporaryFile>(QDir(folder_).filePath(QStringLiteral(".%1.XXXXXX.part").arg(name_)));
  part->setAutoRemove(false);
  if (!part->open()) {
    *error = QStringLiteral("%1: %2").arg(QDir(folder_).filePath(name_), part->errorString());
    return false;
  }
  part_ = std::move(part);
  return true;
}

bool TFolderReceiveSink::Write(QByteArrayView data, QString* error) {
  if (!part_) {
    *error = QStringLiteral("no file is open");
    return false;
  }
  // Flushed block by block, so that a full disk stops the transfer at once rather than at its end.
  if (part_->write(data.constData(), data.size()) != data.size() || !part_->flush()) {
    *error = QStringLiteral("%1: %2").arg(QDir(folder_).filePath(name_), part_->errorString());
    return false;
  }
  return true;
}

bool TFolderReceiveSink::Finish(QString* error) {
  if (!part_) {
    *error = QStringLiteral("no file is open");
    return false;
  }
  // Flush before renaming: a full disk shows here, not after the file is in place.
  if (!part_->flush()) {
    *error = QStringLiteral("%1: %2").arg(QDir(folder_).filePath(name_), part_->errorString());
    Abort();
    return false;
  }
  part_->close();
  // QFile::rename never replaces an existing file: the next number is tried instead.
  for (int n = 0; n < 10000; ++n) {
    const QString target = QDir(folder_).filePath(NumberedName(name_, n));
    if (QFileInfo::exists(target)) {
      continue;
    }
    if (part_->rename(target)) {
      if (mtime_ > 0) {
        // The sender's time, as the header carried it (after the rename, which may copy the data).
        QFile stamp(target);
        if (stamp.open(QIODevice::ReadWrite)) {
          stamp.setFileTime(QDateTime::fromSecsSinceEpoch(mtime_), QFileDevice::FileModificationTime);
        }
      }
      saved_.append(target);
      part_.reset();
      return true;
    }
    if (QFileInfo::exists(target)) {
      continue;
    }
    *error = QStringLiteral("%1: %2").arg(target, part_->errorString());
    Abort();
    return false;
  }
  *error = QStringLiteral("%1: too many files of that name").arg(QDir(folder_).filePath(name_));
  Abort();
  return false;
}

void TFolderReceiveSink::Abort() {
  if (part_) {
    part_->close();
    part_->remove();
    part_.reset();
  }
}

bool MoveUnderFreeName(const QString& from, const QString& folder, const QString& name, QString* placed,
                       QString* error) {
  for (int n = 0; n < 10000; ++n) {
    const QString target = QDir(folder).filePath(NumberedName(name, n));
    if (QFileInfo::exists(target)) {
      continue;
    }
    // QFile::rename refuses an existing target, so a file that appeared meanwhile is never replaced.
    QFile file(from);
    if (file.rename(target)) {
      *placed = target;
      return true;
    }
    if (QFileInfo::exists(target)) {
      continue;
    }
    *error = QStringLiteral("%1: %2").arg(target, file.errorString());
    return false;
  }
  *error = QStringLiteral("%1: too many files of that name").arg(QDir(folder).filePath(name));
  return false;
}
