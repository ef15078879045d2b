#include "SendForm.h"

#include <QCoreApplication>

#include "HexText.h"
#include "NamedChoice.h"
#include "SendText.h"

namespace {

// The text without the one line break that closes it, if it ends with one.
QString WithoutClosingBreak(const QString& text, bool* closed) {
  *closed = text.endsWith(u'\n');
  if (!*closed) {
    return text;
  }
  return text.chopped(text.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
}

}  // namespace

TSendForm FormSend(const QString& typed, bool hex, const TSendOptions& options, const TTextCodec& codec) {
  TSendForm form;
  if (hex) {
    // A hex text spells every byte it sends: no line ending is added to it.
    form.bytes = HexTextToBytes(typed.toUtf8());
    form.echo = WithCrLf(typed);
    const QByteArray checksum =
        form.bytes.isEmpty() ? QByteArray() : ChecksumBytes(options.checksum, form.bytes);
    form.bytes += checksum;
    if (!checksum.isEmpty()) {
      form.echo += u' ';
      AppendHexText(form.echo, checksum);
    }
    return form;
  }
  // Text: the payload (its inner line breaks as the ending), then the checksum over it, then the ending
  // that closes it, where Modbus ASCII puts its LRC.
  bool closed = false;
  const QString payload = WithoutClosingBreak(typed, &closed);
  const QByteArray bytes = codec.Encode(WithLineEnding(payload, options.ending, false));
  const QByteArray ending = (closed || (options.endingAtEnd && !payload.isEmpty()))
                                ? codec.Encode(LineEndingText(options.ending))
                                : QByteArray();
  const QByteArray checksum = bytes.isEmpty() ? QByteArray() : ChecksumBytes(options.checksum, bytes);
  form.bytes = bytes + checksum + ending;
  form.echo = codec.DecodeAll(bytes);
  if (!checksum.isEmpty()) {
    form.echo += u'[';
    AppendHexText(form.echo, checksum);
    form.echo += u']';
  }
  form.echo += codec.DecodeAll(ending);
  return form;
}

QString SendOrderText(const TSendOptions& options, bool hex) {
  QString text = hex ? QCoreApplication::translate("SendForm", "发送顺序：字节")
                     : QCoreApplication::translate("SendForm", "发送顺序：内容");
  if (options.checksum != TChecksum::None) {
    text += QStringLiteral(" → ") + ShownName(ChecksumName(options.checksum));
  }
  if (hex) {
    return text + QCoreApplication::translate("SendForm", "（十六进制不加行尾）");
  }
  if (options.ending != TLineEnding::None) {
    text += QCoreApplication::translate("SendForm", " → 行尾 ") + ShownName(LineEndingName(options.ending));
  }
  return text;
}
