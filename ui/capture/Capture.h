#pragma once
// Continuous capture of a session to files: every received block, and every echoed send, appended as it
// happens, either as the stamped lines the receive area shows or as the raw received bytes. Each block is
// handed to the writing thread (TCaptureWriter), which writes it straight to the file at once. A file
// that reaches the roll-over size is closed and the next one begun.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

#include "CaptureWriter.h"
#include "LineSplitter.h"
#include "TextCodec.h"

enum class TCaptureForm { TextLines, HexLines, Raw };

struct TCaptureSettings {
  QString folder;  // ends with "/"
  TCaptureForm form = TCaptureForm::TextLines;
  qint64 rollBytes = 100 * 1024 * 1024;
};

// folder + "Cap" + the saved log's stamp (yymmddhhssnn) + ".txt", or ".bin" for raw bytes; a second file
// begun within the same second gets "-2", "-3", ... before the extension.
QString CaptureFileName(const QString& folder, const QDateTime& now, TCaptureForm form, int sequence);

class TCapture {
 public:
  // sink: the disk, unless a test plays it.
  explicit TCapture(TCaptureWriter::TSink sink = {});
  TCapture(const TCapture&) = delete;
  TCapture& operator=(const TCapture&) = delete;

  // Creates the folder if need be and begins the first file; false with the reason when it cannot.
  bool Start(const TCaptureSettings& settings, QString* error);
  // Waits at most TCaptureWriter::kStopWait for what is waiting to be written; returns the bytes that were
  // not written by then.
  qint64 Stop();
  bool Active() const { return active_; }
  // Called on the window's thread when a write fails on the writing thread; the capture has then stopped
  // writing, and the next Received or Shown returns false with the reason.
  void SetFailureHandler(std::function<void(const QString& reason)> failed) { failed_ = std::move(failed); }
  TCaptureForm Form() const { return settings_.form; }
  // The encoding the line forms are written in, as the area shows them.
  void SetEncoding(TEncoding encoding);

  // A received block, with what its line gets at its end (a checksum's mark) in the line forms. False
  // when writing has failed: the capture has then stopped and error says why.
  bool Received(const QString& stamp, const QByteArray& block, const QString& mark, QString* error);
  // Text lines by line rather than by block (stamps by line): a line is written once it ends, stamped
  // when its first byte came; a line still open is written when the capture stops.
  void SetByLine(bool byLine);
  // A line as the area shows it (an echo line, or a received block's); raw capture keeps received bytes
  // only and passes it over.
  bool Shown(const QString& line, QString* error);

  QString FileName() const { return writer_.FileName(); }
  qint64 FileSize() const { return size_; }
  int FilesBegun() const { return files_; }

 private:
  bool Write(const QByteArray& bytes, QString* error);

  QByteArray LineBytes(const QString& line) const;
  bool ReceivedByLine(const QString& stamp, const QByteArray& block, const QString& mark, QString* error);
  void WriteOpenLine();

  TCaptureSettings settings_;
  TTextCodec codec_;  // its own stream: a half character is not shared with the area
  bool byLine_ = false;
  TLineSplitter lines_;
  QString openLine_;  // null when no line is open
  QObject failures_;  // receives the writing thread's failure on the window's thread; outlives writer_
  TCaptureWriter writer_;
  bool active_ = false;
  std::function<void(const QString&)> failed_;
  int generation_ = 0;  // a failure reported after a stop belongs to an earlier capture
  qint64 size_ = 0;
  int files_ = 0;
};
