/*
 * Splits text into lines and joins them with CR LF, both for loading a send file and for saving
 * the log.
 */
#include "TextLines.h"

namespace {

QString WithCrLf(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return text;
}

}  // namespace

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar ch = text.at(i);
    if (ch != u'\r' && ch != u'\n') {
      continue;
    }
    lines.append(text.mid(start, i - start));
    // CR LF counts as one break: "a\r\nb" gives two lines, while "a\n\rb" gives three, the middle
    // one empty.
    if (ch == u'\r' && i + 1 < size && text.at(i + 1) == u'\n') {
      ++i;
    }
    start = i + 1;
  }
  // Text that ends in a break gets no extra empty line.
  if (start < size) {
    lines.append(text.mid(start));
  }
  return lines;
}

QString SendFileText(const QByteArray& fileBytes) {
  const qsizetype zero = fileBytes.indexOf('\0');
  const QByteArray kept = zero < 0 ? fileBytes : fileBytes.left(zero);
  return WithCrLf(SplitLines(QString::fromLocal8Bit(kept)));
}

QByteArray SavedLogBytes(const QString& receiveText) {
  return WithCrLf(SplitLines(receiveText)).toLocal8Bit();
}
