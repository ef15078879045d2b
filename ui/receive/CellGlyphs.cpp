/*
 * Turns characters into pairs of font number and glyph index and paints a row as one glyph run per
 * font. DrawRow asks Glyph for each character; Glyph answers from a table or a hash and calls Find
 * only the first time. Find tries the area's font, then the fallback fonts, which are listed on
 * the first miss. raw_, indexes_ and positions_ share one font numbering and must keep the same
 * size. These caches fill up inside const methods, so calls on one object must not overlap.
 */
#include "CellGlyphs.h"

#include <QChar>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

TCellGlyphs::TCellGlyphs(const QFont& font)
    : font_(font),
      nameFont_(font),
      boxHeight_(std::max(2, QFontMetrics(font).ascent() - 2)),
      raw_(1),
      basic_(0x10000),
      indexes_(1),
      positions_(1) {
  // Slot 0 has to be filled here: Raw builds an empty slot from fallbacks_[font - 1], which does
  // not exist for 0.
  raw_[0] = QRawFont::fromFont(font_);
  // Two rows of letters inside the box.
  nameFont_.setPixelSize(std::max(4, boxHeight_ / 2));
}

QString TCellGlyphs::ControlName(char32_t c) {
  static const char* const kNames[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",
                                       "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1",
                                       "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB",
                                       "ESC", "FS",  "GS",  "RS",  "US",  "SP",  "DEL"};
  // The table follows the code order, so 0x241B gives entry 27, "ESC", and 0x2421 the last one,
  // "DEL".
  if (c < 0x2400 || c > 0x2421) {
    return {};
  }
  return QString::fromLatin1(kNames[c - 0x2400]);
}

// A fallback font is loaded the first time it is asked for. The reference points into raw_, so it
// must not be kept across the resize in Find.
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
    // Index 0 is a font's missing-glyph picture, so it counts as not found, as does a character
    // that needs more than one glyph.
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
    // All three grow together, since DrawRow indexes them with whatever font number Find returned.
    raw_.resize(fallbacks_.size() + 1);
    indexes_.resize(raw_.size());
    positions_.resize(raw_.size());
    fallbacksListed_ = true;
  }
  for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
    // Checked before glyphIn so that only fonts said to hold the character are loaded.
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
    // A failed search is stored as kNone, which differs from kUnknown, so it is not repeated.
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
  QList<std::pair<QRect, QString>> named;
  for (std::uint32_t i = start; i < end; ++i) {
    const char16_t unit = text[i].unicode();
    if (unit == u' ' || unit == u'\t') {
      continue;
    }
    char32_t c = DisplayChar(unit);
    std::uint32_t next = i + 1;
    // A pair is joined only when both halves lie in the range; a lone half is looked up by its own
    // code.
    if (QChar::isHighSurrogate(unit) && next < end && QChar::isLowSurrogate(text[next].unicode())) {
      c = QChar::surrogateToUcs4(unit, text[next].unicode());
      ++next;
    }
    const TGlyph glyph = Glyph(c);
    const int x = edges[i - start];
    if (glyph.font == kNone) {
      // The box leaves a gap to its neighbours: a cell from 2 to 12 gives a box at 3 that is 7
      // wide. A very narrow cell still gets a width of 1.
      const QRect box(x + 1, baseline - boxHeight_, std::max(1, edges[next - start] - x - 3), boxHeight_);
      boxes.append(box);
      // No installed font has the control pictures: a box with the control's name tells ESC, BS and BEL
      // apart, as other terminals draw them.
      if (QString name = ControlName(c); !name.isEmpty()) {
        named.append({box, std::move(name)});
      }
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
    // The lists are members, so glyphs left in them would be painted again with the next row.
    indexes_[font].clear();
    positions_[font].clear();
  }
  if (!boxes.isEmpty()) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawRects(boxes);
    painter.restore();
  }
  if (!named.isEmpty()) {
    painter.save();
    painter.setFont(nameFont_);
    for (const auto& [box, name] : named) {
      // The first two letters above, the rest below, within the box.
      const QRect inside = box.adjusted(1, 1, 0, 0);
      painter.setClipRect(inside);
      const int half = inside.height() / 2;
      painter.drawText(QRect(inside.left(), inside.top(), inside.width(), half), Qt::AlignCenter,
                       name.left(2));
      painter.drawText(QRect(inside.left(), inside.top() + half, inside.width(), inside.height() - half),
                       Qt::AlignCenter, name.mid(2));
    }
    painter.restore();
  }
}
