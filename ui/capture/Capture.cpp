#include "Capture.h"

#include <QCoreApplication>
#include <QDir>
#include <utility>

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

TCapture::TCapture(TCaptureWriter::TSink sink)
    : writer_(
          [this](const QString& reason) {
            // On the writing thread: the window's thread hears of it through its event loop.
            QMetaObject::invokeMethod(
                &failures_,
                [this, generation = generation_, reason] {
                  if (generation == generation_ && active_ && failed_) {
                    failed_(reason);
                  }
                },
                Qt::QueuedConnection);
          },
          std::move(sink)) {}

bool TCapture::Start(const TCaptureSettings& settings, QString* error) {
  Stop();
  settings_ = settings;
  files_ = 0;
  if (!QDir().mkpath(settings_.folder)) {
    *error = QCoreApplication::translate("TCapture", "无法创建目录 %1").arg(settings_.folder);
    return false;
  }
  // The thread may outlive this capture (a stop that cannot wait for the disk): it names files from a copy.
  const auto name = [folder = settings_.folder, form = settings_.form](const QDateTime& now, int sequence) {
    return CaptureFileName(folder, now, form, sequence);
  };
  if (!writer_.Start(LogClock()(), name, error)) {
    return false;
  }
  active_ = true;
  files_ = 1;
  return true;
}

qint64 TCapture::Stop() {
  WriteOpenLine();
  const qint64 lost = writer_.Stop();
  active_ = false;
  ++generation_;
  size_ = 0;
  return lost;
}

bool TCapture::Received(const QString& stamp, const QByteArray& block, const QString& mark, QString* error) {
  switch (settings_.form) {
    case TCaptureForm::Raw:
      return Write(block, error);
    case TCaptureForm::TextLines:
      if (byLine_) {
        return ReceivedByLine(stamp, block, mark, error);
      }
      break;
    case TCaptureForm::HexLines:
      break;
  }
  return Write(LineBytes(ReceiveLine(stamp, block, settings_.form == TCaptureForm::HexLines, codec_) + mark),
               error);
}

void TCapture::SetByLine(bool byLine) {
  if (byLine != byLine_) {
    WriteOpenLine();
    lines_.Reset();
    byLine_ = byLine;
  }
}

void TCapture::WriteOpenLine() {
  const QString line = std::exchange(openLine_, QString());  // first: a failed write stops, and comes back
  if (!line.isNull() && active_) {
    QString ignored;  // a failure is reported by the writer itself
    Write(LineBytes(line), &ignored);
  }
}

bool TCapture::ReceivedByLine(const QString& stamp, const QByteArray& block, const QString& mark,
                              QString* error) {
  static const QString kTag = QCoreApplication::translate("ReceiveLine", " 收到】 ");
  TShownText text;
  text.text = codec_.Decode(block);
  std::vector<TLinePiece> pieces = lines_.Split(text, text.text);
  if (pieces.empty() && !mark.isEmpty()) {
    pieces.push_back({false, true, QString(), {}, QString(), 0});
  }
  bool written = true;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TLinePiece& piece = pieces[i];
    if (!piece.continues || openLine_.isNull()) {
      WriteOpenLine();  // a line the splitter was not told about (a reset) ends here
      openLine_ = stamp + kTag;
    }
    openLine_ += piece.received;
    if (i + 1 == pieces.size()) {
      openLine_ += mark;
    }
    if (piece.ends) {
      written = written && Write(LineBytes(openLine_), error);
      openLine_ = QString();
    }
  }
  return written;
}

bool TCapture::Shown(const QString& line, QString* error) {
  WriteOpenLine();  // a line shown between ends the received line there, as in the area
  return settings_.form == TCaptureForm::Raw || Write(LineBytes(line), error);
}

bool TCapture::Write(const QByteArray& bytes, QString* error) {
  if (!Active()) {
    return true;
  }
  if (const std::optional<QString> failure = writer_.Failure()) {
    *error = *failure;
    Stop();
    return false;
  }
  if (size_ > 0 && size_ + bytes.size() > settings_.rollBytes) {
    writer_.Roll(LogClock()());
    size_ = 0;
    ++files_;
  }
  if (!writer_.Write(bytes)) {
    *error = writer_.Failure().value_or(QString());
    // Nothing waits any more but the write under way; the window does not wait for it.
    writer_.Stop(std::chrono::milliseconds(0));
    Stop();
    return false;
  }
  size_ += bytes.size();
  return true;
}
