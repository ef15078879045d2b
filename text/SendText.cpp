/*
 * Prepares typed text for sending, with its breaks made CR LF, and for an echo line that leaves
 * them alone.
 */
#include "SendText.h"

#include <QCoreApplication>

#include "TextCodec.h"

QString WithCrLf(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 16);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A CR already there is not doubled: "a\r\nb\n" becomes "a\r\nb\r\n".
    if (c == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
      out += u'\r';
    }
    out += c;
  }
  return out;
}

QByteArray TextToSendBytes(const QString& text, const TTextCodec& codec) {
  return codec.Encode(WithCrLf(text));
}

QString EchoLine(const QString& stamp, const QString& typed) {
  return stamp + QCoreApplication::translate("SendText", " 发送】 ") + typed;
}
