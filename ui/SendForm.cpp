/*
 * Turns typed text into the bytes to send and the echo to show. The checksum is computed last, so
 * it covers any line ending.
 */
#include "SendForm.h"

#include "HexText.h"
#include "SendText.h"

TSendForm FormSend(const QString& typed, bool hex, const TSendOptions& options) {
  TSendForm form;
  QByteArray added;
  if (hex) {
    form.bytes = HexTextToBytes(typed.toLocal8Bit());
    form.echo = WithCrLf(typed);
    // Hex input that yields no bytes gets no ending, so the form stays empty.
    if (options.endingAtEnd && !form.bytes.isEmpty()) {
      added = TextBytes(LineEndingText(options.ending));
    }
  } else {
    form.echo = WithLineEnding(typed, options.ending, options.endingAtEnd);
    form.bytes = TextBytes(form.echo);
  }
  form.bytes += added;
  if (!form.bytes.isEmpty()) {
    const QByteArray checksum = ChecksumBytes(options.checksum, form.bytes);
    form.bytes += checksum;
    added += checksum;
  }
  // In text mode the echo already contains the ending, so only the checksum appears in brackets.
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
