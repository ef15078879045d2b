#include "SendForm.h"

#include "HexText.h"
#include "SendText.h"

TSendForm FormSend(const QString& typed, bool hex, const TSendOptions& options, const TTextCodec& codec) {
  TSendForm form;
  QByteArray added;
  if (hex) {
    form.bytes = HexTextToBytes(typed.toUtf8());
    form.echo = WithCrLf(typed);
    if (options.endingAtEnd && !form.bytes.isEmpty()) {
      added = LineEndingText(options.ending).toLatin1();
    }
  } else {
    form.bytes = codec.Encode(WithLineEnding(typed, options.ending, options.endingAtEnd));
    form.echo = codec.DecodeAll(form.bytes);
  }
  form.bytes += added;
  if (!form.bytes.isEmpty()) {
    const QByteArray checksum = ChecksumBytes(options.checksum, form.bytes);
    form.bytes += checksum;
    added += checksum;
  }
  if (!added.isEmpty()) {
    if (hex) {
      form.echo += u' ';
      AppendHexText(form.echo, added);
    } else {
      form.echo += u'[';
      AppendHexText(form.echo, added);
      form.echo += u']';
    }
  }
  return form;
}
