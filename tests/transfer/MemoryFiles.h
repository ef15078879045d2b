/*
 * Keeps whole files in memory behind the source and sink interfaces, so a test can run a transfer
 * without a disk and compare the bytes afterwards. The source serves one file at a time: Open
 * picks it and rewinds, and each Read goes on from the shared offset. The sink gathers Begin,
 * Write and Finish into a list and refuses those calls out of order. Public limits, switched off
 * at -1, make either side fail or end at a chosen byte.
 */
#pragma once
// Files in memory for the state machines: a source that can shrink or fail, a sink that can fail.

#include "TransferTypes.h"

#include <QList>

struct TMemoryFile {
  TFileInfo info;
  QByteArray data;
};

class TMemorySource : public TSendSource {
 public:
  explicit TMemorySource(QList<TMemoryFile> files) : files_(std::move(files)) {}
  int Count() const override { return static_cast<int>(files_.size()); }
  bool Open(int index, TFileInfo* info, QString* error) override {
    if (index >= files_.size()) {
      *error = QStringLiteral("no such file");
      return false;
    }
    current_ = index;
    offset_ = 0;
    *info = files_[index].info;
    return true;
  }
  // With 10 bytes of data, shrinkTo 4 and max 3, reads give 3 bytes, 1 byte, then none. The end of
  // the data is an empty result with true, not an error.
  bool Read(qint64 max, QByteArray* out, QString* error) override {
    // Only the start of a read is tested, so one that begins below failAt may return bytes beyond
    // it.
    if (failAt >= 0 && offset_ >= failAt) {
      *error = QStringLiteral("Input/output error");
      return false;
    }
    qint64 end = files_[current_].data.size();
    if (shrinkTo >= 0) {
      end = qMin(end, shrinkTo);
    }
    *out = files_[current_].data.mid(offset_, qMax<qint64>(0, qMin(max, end - offset_)));
    offset_ += out->size();
    return true;
  }
  qint64 shrinkTo = -1;  // the data ends here, whatever the size says
  qint64 failAt = -1;    // reads from here on fail

 private:
  QList<TMemoryFile> files_;
  int current_ = 0;
  qint64 offset_ = 0;
};

class TMemorySink : public TReceiveSink {
 public:
  bool Begin(const TFileInfo& info, QString* error) override {
    if (open) {
      *error = QStringLiteral("a file is open already");
      return false;
    }
    open = true;
    current = {info, {}};
    return true;
  }
  bool Write(QByteArrayView data, QString* error) override {
    if (!open) {
      *error = QStringLiteral("no file open");
      return false;
    }
    // A write that would cross the limit stores nothing: with failAfter 100 and 90 written, 10
    // more bytes fit but 11 fail.
    if (failAfter >= 0 && written + data.size() > failAfter) {
      *error = QStringLiteral("No space left on device");
      return false;
    }
    written += data.size();
    current.data += data;
    return true;
  }
  bool Finish(QString* error) override {
    if (!open) {
      *error = QStringLiteral("no file open");
      return false;
    }
    open = false;
    files.append(current);
    return true;
  }
  // The partial data stays in current and does not reach files.
  void Abort() override {
    open = false;
    ++aborted;
  }
  QList<TMemoryFile> files;
  TMemoryFile current;
  bool open = false;
  int aborted = 0;
  // Runs on across files; neither Begin nor Abort resets it.
  qint64 written = 0;
  qint64 failAfter = -1;  // writes past this many bytes fail
};

// The same size and seed give the same bytes. The + 1 keeps seed 0 from starting at state 0, which
// the shifts could not leave.
inline QByteArray RandomBytes(qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  quint32 x = seed * 2654435761u + 1;
  for (qsizetype i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<char>(x >> 24);
  }
  return bytes;
}
