/*
 * Writes received blocks and shown lines to a capture file, either byte for byte or as encoded
 * text lines, and goes on to a new file when the current one would pass the roll size. Start
 * closes what was open and opens the first file. Received and Shown both end in Write, which
 * rolls, writes and hands failures back through the error string. size_ counts the bytes of the
 * current file alone.
 */
#include "Capture.h"

#include <QDir>
#include <QFileInfo>

#include "LogStamp.h"
#include "ReceiveLine.h"
#include "TextLines.h"

// A line as the saved log writes it: in the chosen encoding, every line break as CR LF.
QByteArray TCapture::LineBytes(const QString& line) const {
  QByteArray bytes = codec_.Encode(line);
  bytes.append("\r\n", 2);
  return WithCrLfBreaks(bytes);
}

void TCapture::SetEncoding(TEncoding encoding) {
  if (encoding != codec_.Encoding()) {
    codec_.SetEncoding(encoding);
  }
}

QString CaptureFileName(const QString& folder, const QDateTime& now, TCaptureForm form, int sequence) {
  QString name = folder + QStringLiteral("Cap") + now.toString(QStringLiteral("yyMMddHHssmm"));
  if (sequence > 1) {
    name += QStringLiteral("-%1").arg(sequence);
  }
  return name + (form == TCaptureForm::Raw ? QStringLiteral(".bin") : QStringLiteral(".txt"));
}

bool TCapture::Start(const TCaptureSettings& settings, QString* error) {
  Stop();
  settings_ = settings;
  files_ = 0;
  if (!QDir().mkpath(settings_.folder)) {
    *error = QStringLiteral("无法创建目录 %1").arg(settings_.folder);
    return false;
  }
  return OpenNext(error);
}

void TCapture::Stop() {
  file_.close();
  size_ = 0;
}

bool TCapture::Received(const QString& stamp, const QByteArray& block, const QString& mark, QString* error) {
  switch (settings_.form) {
    case TCaptureForm::Raw:
      return Write(block, error);
    case TCaptureForm::TextLines:
    case TCaptureForm::HexLines:
      break;
  }
  return Write(LineBytes(ReceiveLine(stamp, block, settings_.form == TCaptureForm::HexLines, codec_) + mark),
               error);
}

bool TCapture::Shown(const QString& line, QString* error) {
  // A raw capture holds received bytes only, so a shown line is skipped and reported as success.
  return settings_.form == TCaptureForm::Raw || Write(LineBytes(line), error);
}

bool TCapture::Write(const QByteArray& bytes, QString* error) {
  if (!Active()) {
    return true;
  }
  // The test for size_ > 0 lets a block larger than rollBytes go whole into an empty file. With
  // rollBytes 1000 and size_ 900, 100 more bytes still fit, while 101 open the next file first.
  if (size_ > 0 && size_ + bytes.size() > settings_.rollBytes && !OpenNext(error)) {
    return false;
  }
  // One write for the whole block, straight through to the file.
  const qint64 written = file_.write(bytes);
  if (written != bytes.size()) {
    *error = file_.errorString();
    Stop();
    return false;
  }
  size_ += written;
  return true;
}

bool TCapture::OpenNext(QString* error) {
  file_.close();
  size_ = 0;
  const QDateTime now = LogClock()();
  // Never over an existing file: a capture begun within the same second as another gets the next name.
  for (int sequence = 1; sequence < 1000; ++sequence) {
    file_.setFileName(CaptureFileName(settings_.folder, now, settings_.form, sequence));
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
      ++files_;
      return true;
    }
    // Only a name that is already taken leads to the next sequence number; with another cause,
    // such as a folder without write permission, further names would fail too.
    if (file_.error() != QFileDevice::OpenError || !QFileInfo::exists(file_.fileName())) {
      break;
    }
  }
  *error = QStringLiteral("无法创建 %1：%2").arg(file_.fileName(), file_.errorString());
  file_.close();
  return false;
}
