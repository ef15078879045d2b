/*
 * Maps each line ending to a name and to its characters, and rewrites the breaks of a text with
 * the chosen one. Names are looked up by running LineEndingName over the same array the menu list
 * comes from, so a new ending must be added to that array and to both switches.
 */
#include "LineEnding.h"

#include <array>

#include "NamedChoice.h"

namespace {

constexpr std::array kAll = {TLineEnding::CrLf, TLineEnding::Lf, TLineEnding::Cr, TLineEnding::None};

}  // namespace

std::span<const TLineEnding> AllLineEndings() {
  return kAll;
}

QString LineEndingName(TLineEnding ending) {
  switch (ending) {
    case TLineEnding::CrLf:
      return QStringLiteral("CR LF");
    case TLineEnding::Lf:
      return QStringLiteral("LF");
    case TLineEnding::Cr:
      return QStringLiteral("CR");
    case TLineEnding::None:
      // The macro only marks the string for translation and returns it unchanged, so the name
      // matches in every interface language.
      return QString::fromUtf8(QT_TRANSLATE_NOOP("TNames", "无"));
  }
  return {};
}

TLineEnding LineEndingFromName(const QString& name, TLineEnding fallback) {
  return ChoiceNamed(kAll, LineEndingName, name).value_or(fallback);
}

QString LineEndingText(TLineEnding ending) {
  switch (ending) {
    case TLineEnding::CrLf:
      return QStringLiteral("\r\n");
    case TLineEnding::Lf:
      return QStringLiteral("\n");
    case TLineEnding::Cr:
      return QStringLiteral("\r");
    case TLineEnding::None:
      break;
  }
  return {};
}

QString WithLineEnding(const QString& text, TLineEnding ending, bool atEnd) {
  const QString eol = LineEndingText(ending);
  QString out;
  out.reserve(text.size() + text.size() / 16 + 2);
  bool endsWithBreak = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // In "a\r\nb" the CR sees the LF and steps over it, giving one ending; with None the result is
    // "ab".
    if (c == u'\n' || (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
      i += c == u'\r' ? 1 : 0;
      out += eol;
      endsWithBreak = true;
    } else {
      out += c;
      endsWithBreak = false;
    }
  }
  // The flag follows the input, not the output, so it also holds when the ending is empty.
  if (atEnd && !text.isEmpty() && !endsWithBreak) {
    out += eol;
  }
  return out;
}
