// libFuzzer target: the line rules of the send file and the saved log against a plain model: CR LF, then
// any lone CR, become LF; the text is cut at each LF, a final LF opens no further line, and every line is
// written followed by CR LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QString>

#include "TextCodec.h"
#include "TextLines.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string ReferenceCrLfBreaks(std::string text) {
  ReplaceAll(text, "\r\n", "\n");
  ReplaceAll(text, "\r", "\n");
  if (!text.empty() && text.back() != '\n') {
    text += '\n';
  }
  ReplaceAll(text, "\n", "\r\n");
  return text;
}

std::string Std(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const QByteArray bytes(input.data(), static_cast<qsizetype>(input.size()));

  const std::string broken = Std(WithCrLfBreaks(bytes));
  if (broken != ReferenceCrLfBreaks(input)) {
    std::abort();
  }
  // Breaking lines that are already broken changes nothing.
  if (Std(WithCrLfBreaks(QByteArray::fromStdString(broken))) != broken) {
    std::abort();
  }
  // The send file: cut at the first zero byte, then the line rules, then the locale's encoding.
  const TTextCodec codec(TEncoding::System);
  const std::string kept = input.substr(0, input.find('\0'));
  if (SendFileText(bytes, codec) !=
      QString::fromLocal8Bit(QByteArray::fromStdString(ReferenceCrLfBreaks(kept)))) {
    std::abort();
  }
  const QString text = QString::fromLocal8Bit(bytes);
  if (Std(SavedLogBytes(text, codec)) != ReferenceCrLfBreaks(Std(text.toLocal8Bit()))) {
    std::abort();
  }
  return 0;
}
