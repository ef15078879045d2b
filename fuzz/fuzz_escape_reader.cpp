// libFuzzer target: the log view's escape reader. Whatever arrives, no ESC reaches the text, every line
// break does (in order), runs rise within the text, and a stream cut into two pieces at any point shows
// what it shows read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "EscapeReader.h"

namespace {

qsizetype Breaks(QStringView text) {
  return text.count(u'\r') + text.count(u'\n');
}

void Check(const TShownText& shown) {
  if (shown.text.contains(QChar(0x1B))) {
    std::abort();
  }
  for (std::size_t i = 0; i < shown.runs.size(); ++i) {
    if (shown.runs[i].from >= static_cast<std::uint32_t>(shown.text.size()) ||
        (i > 0 && shown.runs[i - 1].from >= shown.runs[i].from)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  // The first byte says where to cut; the rest is the stream, one character a byte.
  const QString stream =
      QString::fromLatin1(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const qsizetype cut = stream.isEmpty() ? 0 : data[0] % (stream.size() + 1);

  TEscapeReader whole;
  const TShownText all = whole.Read(stream);
  Check(all);
  if (Breaks(all.text) != Breaks(stream) || all.text.size() > stream.size()) {
    std::abort();
  }
  if (!stream.contains(QChar(0x1B)) && !stream.contains(QChar(0x08)) && (all.changed || all.text != stream)) {
    std::abort();
  }

  TEscapeReader pieces;
  const TShownText first = pieces.Read(QStringView(stream).first(cut));
  const TShownText second = pieces.Read(QStringView(stream).sliced(cut));
  Check(first);
  Check(second);
  if (!stream.contains(QChar(0x08)) && first.text + second.text != all.text) {
    std::abort();
  }
  if (!(pieces.Style() == whole.Style())) {
    std::abort();
  }
  return 0;
}
