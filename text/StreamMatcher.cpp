/*
 * Searches a stream for one pattern, carrying an unfinished tail from block to block. The
 * constructor turns the pattern into a byte needle or a regular expression, or records an error
 * that makes Feed return nothing. Feed hands each block to FeedBytes or FeedText, which join it to
 * the kept tail, collect the matches and trim the tail for the next call. Blocks must therefore
 * arrive in stream order, with Reset between streams.
 */
#include "StreamMatcher.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "HexText.h"
#include "NamedChoice.h"

namespace {

constexpr std::array<TPatternKind, 3> kKinds{TPatternKind::Text, TPatternKind::Hex, TPatternKind::Regex};

bool IsBreak(int byte) {
  return byte == '\r' || byte == '\n';
}

}  // namespace

std::span<const TPatternKind> AllPatternKinds() {
  return kKinds;
}

QString PatternKindName(TPatternKind kind) {
  switch (kind) {
    case TPatternKind::Text:
      return QString::fromUtf8(QT_TRANSLATE_NOOP("TNames", "文本"));
    case TPatternKind::Hex:
      return QString::fromUtf8(QT_TRANSLATE_NOOP("TNames", "十六进制"));
    case TPatternKind::Regex:
      return QString::fromUtf8(QT_TRANSLATE_NOOP("TNames", "正则"));
  }
  return {};
}

TPatternKind PatternKindFromName(const QString& name, TPatternKind fallback) {
  return ChoiceNamed(kKinds, PatternKindName, name).value_or(fallback);
}

// error_() clears the member's default message, which would otherwise leave every matcher invalid.
// A window below 1 is raised to 1.
TStreamMatcher::TStreamMatcher(const TPattern& pattern, TEncoding encoding, qsizetype window)
    : pattern_(pattern), error_(), window_(std::max<qsizetype>(window, 1)), codec_(encoding) {
  switch (pattern.kind) {
    case TPatternKind::Text:
      needle_ = codec_.Encode(pattern.text);
      if (needle_.isEmpty()) {
        error_ = QCoreApplication::translate("TStreamMatcher", "模式是空的：请填写要等待的文字");
      }
      break;
    case TPatternKind::Hex:
      needle_ = HexTextToBytes(pattern.text.toLatin1());
      if (needle_.isEmpty()) {
        error_ =
            QCoreApplication::translate("TStreamMatcher", "十六进制模式里没有数字：请写成 0D 0A 这样的字节");
      }
      break;
    case TPatternKind::Regex:
      regex_ = QRegularExpression(pattern.text, QRegularExpression::MultilineOption);
      if (pattern.text.isEmpty()) {
        error_ = QCoreApplication::translate("TStreamMatcher", "正则表达式是空的：请填写要等待的模式");
      } else if (!regex_.isValid()) {
        error_ = QCoreApplication::translate("TStreamMatcher", "正则表达式有误（第 %1 个字符）：%2，请改正")
                     .arg(regex_.patternErrorOffset() + 1)
                     .arg(regex_.errorString());
      }
      break;
  }
  // The needle stays empty for a regular expression, so this limit only concerns text and hex.
  if (error_.isEmpty() && needle_.size() > window_) {
    error_ = QCoreApplication::translate("TStreamMatcher", "模式太长：最多 %1 个字节，请缩短").arg(window_);
  }
}

std::vector<TStreamMatch> TStreamMatcher::Feed(QByteArrayView block) {
  std::vector<TStreamMatch> out;
  if (!IsValid() || block.isEmpty()) {
    return out;
  }
  if (pattern_.kind == TPatternKind::Regex) {
    FeedText(block, out);
  } else {
    FeedBytes(block, out);
  }
  return out;
}

void TStreamMatcher::Reset() {
  kept_.clear();
  before_ = -1;
  text_.clear();
  start_ = 0;
  // The codec may hold the first bytes of a cut character, which must not join the new stream.
  codec_.Reset();
}

void TStreamMatcher::FeedBytes(QByteArrayView block, std::vector<TStreamMatch>& out) {
  QByteArray data = kept_;
  data.append(block);
  // Every byte before `from` has been looked at as the start of a match.
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = data.indexOf(needle_, from);
    if (at < 0) {
      break;
    }
    // At index 0 the preceding byte was dropped from the kept data, so before_ stands in for it.
    const int previous = at > 0 ? static_cast<unsigned char>(data[at - 1]) : before_;
    if (pattern_.lineStart && previous != -1 && !IsBreak(previous)) {
      // Moves on by one byte, not by the needle's length, since an accepted match may overlap the
      // rejected one.
      from = at + 1;
      continue;
    }
    TStreamMatch match;
    if (pattern_.kind == TPatternKind::Hex) {
      AppendHexText(match.text, needle_);
    } else {
      match.text = codec_.DecodeAll(needle_);
    }
    out.push_back(std::move(match));
    from = at + needle_.size();
  }
  // Only the last bytes that are too few for a whole match can still begin one.
  const qsizetype keepFrom = std::max(from, data.size() - (needle_.size() - 1));
  // With a 4-byte needle and 10 bytes without a match, keepFrom is 7: three bytes stay and before_
  // takes byte 6. At 0 nothing is dropped, so before_ still holds.
  if (keepFrom > 0) {
    before_ = static_cast<unsigned char>(data[keepFrom - 1]);
  }
  kept_ = data.mid(keepFrom);
}

void TStreamMatcher::FeedText(QByteArrayView block, std::vector<TStreamMatch>& out) {
  text_ += codec_.Decode(block);
  qsizetype from = start_;
  qsizetype consumed = start_;
  while (from <= text_.size()) {
    const QRegularExpressionMatch m = regex_.match(text_, from);
    if (!m.hasMatch()) {
      break;
    }
    if (m.capturedLength() == 0) {
      // consumed stays put: an empty match uses up no text, and stepping past it keeps the loop
      // from finding it forever.
      from = m.capturedEnd() + 1;
      continue;
    }
    TStreamMatch match;
    match.text = m.captured();
    for (int group = 1; group <= regex_.captureCount(); ++group) {
      // A group that took no part adds an empty string, so group n is always at index n - 1.
      match.captures.append(m.captured(group));
    }
    out.push_back(std::move(match));
    from = consumed = m.capturedEnd();
  }
  // What follows the last match may still begin one, as far back as the window reaches; one character
  // before it stays as context, so that ^ and look-behind see what came before.
  const qsizetype start = std::max(consumed, text_.size() - window_);
  // With a window of 4096 and 5000 characters without a match, start is 904 and cut 903: 4097
  // characters stay and start_ becomes 1.
  const qsizetype cut = std::max<qsizetype>(0, start - 1);
  text_.remove(0, cut);
  start_ = start - cut;
}
