/*
 * Rewrites line breaks on bytes, not on text: a file is cut and normalized before it is decoded, a
 * log after it is encoded.
 */
#include "TextLines.h"

#include "TextCodec.h"

QByteArray WithCrLfBreaks(QByteArrayView text) {
  QByteArray out;
  out.reserve(text.size() + text.size() / 32 + 2);
  const qsizetype size = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char ch = text[i];
    if (ch != '\r' && ch != '\n') {
      continue;
    }
    out.append(text.sliced(start, i - start));
    out.append("\r\n", 2);
    // Skipping the LF makes CR LF one break; otherwise an empty line would follow each.
    if (ch == '\r' && i + 1 < size && text[i + 1] == '\n') {
      ++i;
    }
    start = i + 1;
  }
  // Text ending in a break leaves start at size, so no empty line is added.
  if (start < size) {
    out.append(text.sliced(start));
    out.append("\r\n", 2);
  }
  return out;
}

QString SendFileText(const QByteArray& fileBytes, const TTextCodec& codec) {
  const qsizetype zero = fileBytes.indexOf('\0');
  return codec.DecodeAll(WithCrLfBreaks(QByteArrayView(fileBytes).first(zero < 0 ? fileBytes.size() : zero)));
}

QByteArray SavedLogBytes(const QString& receiveText, const TTextCodec& codec) {
  return WithCrLfBreaks(codec.Encode(receiveText));
}
