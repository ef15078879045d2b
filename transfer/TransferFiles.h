#pragma once
// The file side of the transfers: files read for sending, and received files written under a temporary
// name in the chosen folder and renamed at the end, never over an existing file.

#include "TransferTypes.h"

#include <QFile>
#include <QStringList>
#include <memory>

class TFileSendSource : public TSendSource {
 public:
  explicit TFileSendSource(QStringList paths);
  int Count() const override { return static_cast<int>(paths_.size()); }
  bool Open(int index, TFileInfo* info, QString* error) override;
  bool Read(qint64 max, QByteArray* out, QString* error) override;

 private:
  QStringList paths_;
  QFile file_;
};

class TFolderReceiveSink : public TReceiveSink {
 public:
  // XMODEM's file carries no name: it is kept as `unnamed`.
  explicit TFolderReceiveSink(QString folder, QString unnamed = QStringLiteral("received.bin"));
  ~TFolderReceiveSink() override;
  bool Begin(const TFileInfo& info, QString* error) override;
  bool Write(QByteArrayView data, QString* error) override;
  bool Finish(QString* error) override;
  void Abort() override;

  // Where the completed files went, in order.
  const QStringList& Saved() const { return saved_; }

 private:
  QString folder_;
  QString unnamed_;
  QString name_;
  qint64 mtime_ = 0;
  std::unique_ptr<QFile> part_;  // the temporary file being written
  QStringList saved_;
};

// A name from the far end made safe to use in a folder: its last path part, without control characters;
// `fallback` when nothing usable is left.
QString SafeFileName(const QString& name, const QString& fallback);
// `name` itself, or "stem (1).ext", "stem (2).ext" ... : the `n`th alternative.
QString NumberedName(const QString& name, int n);
// Moves the file `from` into `folder` as `name`, or as its first free numbered alternative; never over an
// existing file. The same file system is assumed (a rename). *placed is where it went.
bool MoveUnderFreeName(const QString& from, const QString& folder, const QString& name, QString* placed,
                       QString* error);
