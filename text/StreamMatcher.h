#pragma once
// Finding a pattern in the received byte stream as it arrives, block by block: a pattern that a block
// boundary cuts in two still matches once its second part arrives. What is kept between blocks is
// bounded: a text or hex pattern keeps one byte fewer than its own length, a regular expression the last
// `window` characters of decoded text.

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "TextCodec.h"

enum class TPatternKind { Text, Hex, Regex };

// Every kind, in the order the windows offer them.
std::span<const TPatternKind> AllPatternKinds();
// "文本", "十六进制", "正则"; also the name in saved files.
QString PatternKindName(TPatternKind kind);
TPatternKind PatternKindFromName(const QString& name, TPatternKind fallback = TPatternKind::Text);

struct TPattern {
  TPatternKind kind = TPatternKind::Text;
  // Text: matched as the bytes it has in the stream's encoding. Hex: the bytes its digits spell.
  // Regex: a regular expression over the decoded text (^ and $ also at line breaks).
  QString text;
  // Text and hex only: match only where a line begins (after CR or LF, or at the start of the stream),
  // so a prompt "=> " is not found inside "==>".
  bool lineStart = false;
  bool operator==(const TPattern&) const = default;
};

struct TStreamMatch {
  QString text;          // what matched, as text (hex pairs for a hex pattern)
  QStringList captures;  // a regular expression's groups, 1 onwards
};

class TStreamMatcher {
 public:
  static constexpr qsizetype kDefaultWindow = 4096;

  // Matches nothing.
  TStreamMatcher() = default;
  TStreamMatcher(const TPattern& pattern, TEncoding encoding, qsizetype window = kDefaultWindow);

  // False for an empty pattern, hex without a digit, a broken regular expression, or a pattern longer
  // than the window; Error() then says why, in words for the user.
  bool IsValid() const { return error_.isEmpty(); }
  QString Error() const { return error_; }
  const TPattern& Pattern() const { return pattern_; }

  // The matches the block completes, left to right, none overlapping another or one found before. A
  // regular expression never matches nothing (a match of no characters is passed over).
  std::vector<TStreamMatch> Feed(QByteArrayView block);
  // Forgets what was kept: the next block starts a new stream.
  void Reset();

 private:
  void FeedBytes(QByteArrayView block, std::vector<TStreamMatch>& out);
  void FeedText(QByteArrayView block, std::vector<TStreamMatch>& out);

  TPattern pattern_;
  QString error_ = QCoreApplication::translate("TStreamMatcher", "没有模式");
  qsizetype window_ = kDefaultWindow;
  TTextCodec codec_;
  // Text and hex.
  QByteArray needle_;
  QByteArray kept_;  // the stream's last bytes that may begin a match
  int before_ = -1;  // the byte before kept_, or -1 at the start of the stream
  // Regular expressions.
  QRegularExpression regex_;
  QString text_;         // the decoded text that may still hold a match, and one character before it
  qsizetype start_ = 0;  // where in text_ the next search begins
};
