/*
 * Hands each complete line to the callback and carries over between blocks only an unfinished
 * tail, or the fact that bytes are being dropped.
 */
#include "LineJoiner.h"

namespace {

bool IsBreak(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace

void TLineJoiner::Feed(QByteArrayView block, const std::function<void(QByteArrayView line)>& line) {
  qsizetype start = 0;
  for (qsizetype at = 0; at < block.size(); ++at) {
    if (!IsBreak(block[at])) {
      continue;
    }
    const QByteArrayView piece = block.sliced(start, at - start);
    if (skipping_) {
      skipping_ = false;
    } else if (pending_.isEmpty()) {
      // CR LF leaves an empty piece between its two bytes, even when they arrive in separate
      // blocks.
      if (!piece.isEmpty() && piece.size() <= kMaxLine) {
        line(piece);
      }
    } else if (pending_.size() + piece.size() <= kMaxLine) {
      pending_.append(piece);
      // The view is good only during the call, since pending_ is cleared next.
      line(pending_);
    }
    pending_.clear();
    start = at + 1;
  }
  const QByteArrayView rest = block.sliced(start);
  if (skipping_ || rest.isEmpty()) {
    return;
  }
  if (pending_.size() + rest.size() > kMaxLine) {
    pending_.clear();
    skipping_ = true;
  } else {
    pending_.append(rest);
  }
}

void TLineJoiner::Resync() {
  pending_.clear();
  skipping_ = true;
}
