#include "PlotLine.h"

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Longer keys are cut: a legend entry stays readable and a garbage line cannot make a huge name.
constexpr qsizetype kMaxNameLength = 32;

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool IsSeparator(QChar c) {
  return c == u',' || c == u';' || c == u'\t' || c.isSpace();
}

bool IsPairMark(QChar c) {
  return c == u'=' || c == u':';
}

qsizetype SkipDigits(QStringView text, qsizetype at) {
  while (at < text.size() && IsDigit(text[at])) {
    ++at;
  }
  return at;
}

// The length of the number at the start of `text` (sign, digits, point, exponent), or 0.
qsizetype NumberLength(QStringView text) {
  qsizetype at = 0;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    ++at;
  }
  const qsizetype integer = SkipDigits(text, at);
  qsizetype end = integer;
  bool digits = integer > at;
  if (end < text.size() && text[end] == u'.') {
    const qsizetype fraction = SkipDigits(text, end + 1);
    digits = digits || fraction > end + 1;
    end = fraction;
  }
  if (!digits) {
    return 0;
  }
  if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
    qsizetype exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-')) {
      ++exponent;
    }
    const qsizetype exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) {
      end = exponentEnd;
    }
  }
  return end;
}

// A token ends at a separator.
QStringView Token(QStringView text, qsizetype from) {
  qsizetype end = from;
  while (end < text.size() && !IsSeparator(text[end])) {
    ++end;
  }
  return text.mid(from, end - from);
}

qsizetype SkipSpaces(QStringView text, qsizetype at) {
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
    ++at;
  }
  return at;
}

QString Name(QStringView text) {
  return text.left(kMaxNameLength).toString();
}

// Pairs "key=value" or "key: value": a key that is not itself a number, then the mark, then a number.
std::vector<TPlotValue> Pairs(QStringView line) {
  std::vector<TPlotValue> values;
  qsizetype at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsSeparator(line[at])) {
      ++at;
    }
    qsizetype keyEnd = at;
    while (keyEnd < line.size() && !IsSeparator(line[keyEnd]) && !IsPairMark(line[keyEnd])) {
      ++keyEnd;
    }
    const QStringView key = line.mid(at, keyEnd - at);
    const qsizetype mark = SkipSpaces(line, keyEnd);
    if (mark >= line.size() || !IsPairMark(line[mark])) {
      at = keyEnd == at ? at + 1 : keyEnd;
      continue;
    }
    const qsizetype valueStart = SkipSpaces(line, mark + 1);
    const QStringView value = Token(line, valueStart);
    const std::optional<double> number = PlotNumber(value);
    if (!key.isEmpty() && number && !PlotNumber(key)) {
      values.push_back({Name(key), *number});
      at = valueStart + value.size();
    } else {
      // What follows the mark may start a pair of its own ("sensor: t=20").
      at = mark + 1;
    }
  }
  return values;
}

// Columns: every comma, semicolon or tab ends one (so empty columns keep their place); spaces separate
// too, but a run of them, or spaces beside another separator, count once.
std::vector<TPlotValue> Columns(QStringView line) {
  std::vector<TPlotValue> values;
  int column = 0;
  qsizetype at = 0;
  while (at <= line.size()) {
    qsizetype end = at;
    while (end < line.size() && line[end] != u',' && line[end] != u';' && line[end] != u'\t') {
      ++end;
    }
    const QStringView field = line.mid(at, end - at).trimmed();
    if (field.isEmpty()) {
      ++column;
    }
    for (qsizetype word = 0; word < field.size();) {
      const QStringView token = Token(field, word);
      ++column;
      if (const std::optional<double> number = PlotNumber(token)) {
        values.push_back({PlotColumnName(column), *number});
      }
      word = SkipSpaces(field, word + token.size());
      while (word < field.size() && field[word].isSpace()) {
        ++word;
      }
    }
    at = end + 1;
  }
  return values;
}

}  // namespace

std::optional<double> PlotNumber(QStringView text) {
  const qsizetype length = NumberLength(text);
  if (length == 0) {
    return std::nullopt;
  }
  for (qsizetype at = length; at < text.size(); ++at) {
    if (IsDigit(text[at]) || text[at] == u'+' || text[at] == u'-' || text[at] == u'.') {
      return std::nullopt;
    }
  }
  // from_chars reads the C locale's "." and no leading "+"; the number's characters are all ASCII.
  std::string ascii(static_cast<std::size_t>(length), '\0');
  for (qsizetype at = 0; at < length; ++at) {
    ascii[static_cast<std::size_t>(at)] = static_cast<char>(text[at].unicode());
  }
  const char* begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
  const char* end = ascii.data() + ascii.size();
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::vector<TPlotValue> ParsePlotLine(QStringView line) {
  std::vector<TPlotValue> values = Pairs(line);
  return values.empty() ? Columns(line) : values;
}

QString PlotColumnName(int column) {
  // Made once: every line of columns asks for them, hundreds of thousands of times a second in a flood.
  static const std::vector<QString> names = [] {
    std::vector<QString> made;
    for (int n = 0; n <= 64; ++n) {
      made.push_back(QCoreApplication::translate("PlotLine", "列%1").arg(n));
    }
    return made;
  }();
  return column >= 0 && column < static_cast<int>(names.size())
             ? names[static_cast<std::size_t>(column)]
             : QCoreApplication::translate("PlotLine", "列%1").arg(column);
}
