#include "CellGlyphs.h"

#include <QChar>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

TCellGlyphs::TCellGlyphs(const QFont& font)
    : font_(font),
      boxHeight_(std::max(2, QFontMetrics(font).ascent() - 2)),
      raw_(1),
      basic_(0x10000),
      indexes_(1),
      positions_(1) {
  raw_[0] = QRawFont::fromFont(font_);
}

const QRawFont& TCellGlyphs::Raw(std::size_t font) const {
  std::optional<QRawFont>& raw = raw_[font];
  if (!raw) {
    raw = QRawFont::fromFont(fallbacks_[font - 1].font);
  }
  return *raw;
}

TCellGlyphs::TGlyph TCellGlyphs::Find(char32_t c) const {
  const QString text = QString::fromUcs4(&c, 1);
  const auto glyphIn = [&](std::size_t font) -> std::optional<TGlyph> {
    const QRawFont& raw = Raw(font);
    if (!raw.isValid() || !raw.supportsCharacter(static_cast<uint>(c))) {
      return std::nullopt;
    }
    const QList<quint32> indexes = raw.glyphIndexesForString(text);
    if (indexes.size() != 1 || indexes[0] == 0) {
      return std::nullopt;
    }
    return TGlyph{static_cast<std::int32_t>(font), indexes[0]};
  };
  if (const auto glyph = glyphIn(0)) {
    return *glyph;
  }
  if (!fallbacksListed_) {
    fallbacks_ = FallbackFonts(font_);
    raw_.resize(fallbacks_.size() + 1);
    indexes_.resize(raw_.size());
    positions_.resize(raw_.size());
    fallbacksListed_ = true;
  }
  for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
    if (fallbacks_[k].holds(c)) {
      if (const auto glyph = glyphIn(k + 1)) {
        return *glyph;
      }
    }
  }
  return {kNone, 0};
}

TCellGlyphs::TGlyph TCellGlyphs::Glyph(char32_t c) const {
  if (c < 0x10000) {
    TGlyph& glyph = basic_[c];
    if (glyph.font == kUnknown) {
      glyph = Find(c);
    }
    return glyph;
  }
  auto found = beyond_.find(c);
  if (found == beyond_.end()) {
    found = beyond_.insert(c, Find(c));
  }
  return *found;
}

void TCellGlyphs::DrawRow(QPainter& painter, QStringView text, std::uint32_t start, std::uint32_t end,
                          const std::vector<int>& edges, int baseline) const {
  QList<QRect> boxes;
  for (std::uint32_t i = start; i < end; ++i) {
    const char16_t unit = text[i].unicode();
    if (unit == u' ' || unit == u'\t') {
      continue;
    }
    char32_t c = DisplayChar(unit);
    std::uint32_t next = i + 1;
    if (QChar::isHighSurrogate(unit) && next < end && QChar::isLowSurrogate(text[next].unicode())) {
      c = QChar::surrogateToUcs4(unit, text[next].unicode());
      ++next;
    }
    const TGlyph glyph = Glyph(c);
    const int x = edges[i - start];
    if (glyph.font == kNone) {
      boxes.append(QRect(x + 1, baseline - boxHeight_, std::max(1, edges[next - start] - x - 3), boxHeight_));
    } else {
      const auto font = static_cast<std::size_t>(glyph.font);
      indexes_[font].append(glyph.index);
      positions_[font].append(QPointF(x, 0));
    }
    i = next - 1;
  }
  for (std::size_t font = 0; font < indexes_.size(); ++font) {
    if (indexes_[font].isEmpty()) {
      continue;
    }
    QGlyphRun run;
    run.setRawFont(Raw(font));
    run.setGlyphIndexes(indexes_[font]);
    run.setPositions(positions_[font]);
    painter.drawGlyphRun(QPointF(0, baseline), run);
    indexes_[font].clear();
    positions_[font].clear();
  }
  if (!boxes.isEmpty()) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(boxes);
    painter.restore();
  }
}
