#pragma once
// Draws the receive area's rows one character per cell straight from glyph tables: each character in the
// area's own font where it has it, else in the first fallback font that holds it (FallbackFonts), else as
// an empty box. A character's font and glyph are found once; painting then shapes nothing and searches no
// font, so a screen of random bytes read as text costs about what a screen of plain text costs.

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

#include "FallbackFonts.h"

class QPainter;

// Control characters are shown as their pictures (U+2400 block), so that every byte takes a place.
inline char16_t DisplayChar(char16_t c) {
  if (c < 0x20) {
    return static_cast<char16_t>(0x2400 + c);
  }
  return c == 0x7F ? char16_t{0x2421} : c;
}

class TCellGlyphs {
 public:
  explicit TCellGlyphs(const QFont& font);

  // The name a control picture (U+2400 to U+2421) is drawn with where no font has the picture: "ESC",
  // "BS", ...; empty for any other character.
  static QString ControlName(char32_t c);

  // Draws units [start, end) of text on the baseline, unit i from x = edges[i - start] to the next edge;
  // edges holds one more entry, the row's right edge. Spaces and tabs draw nothing.
  void DrawRow(QPainter& painter, QStringView text, std::uint32_t start, std::uint32_t end,
               const std::vector<int>& edges, int baseline) const;

 private:
  static constexpr std::int32_t kUnknown = -2;
  static constexpr std::int32_t kNone = -1;  // no font holds the character
  struct TGlyph {
    std::int32_t font = kUnknown;  // 0 the area's font, k > 0 fallback k - 1
    quint32 index = 0;
  };

  TGlyph Glyph(char32_t c) const;
  TGlyph Find(char32_t c) const;
  const QRawFont& Raw(std::size_t font) const;

  QFont font_;
  QFont nameFont_;  // the letters of a control picture drawn by hand
  int boxHeight_;
  mutable std::vector<TFallbackFont> fallbacks_;
  mutable bool fallbacksListed_ = false;
  mutable std::vector<std::optional<QRawFont>> raw_;
  mutable std::vector<TGlyph> basic_;  // the basic plane, by code
  mutable QHash<char32_t, TGlyph> beyond_;
  // Per font, the glyphs of the row being drawn and where they go; kept to spare allocations.
  mutable std::vector<QList<quint32>> indexes_;
  mutable std::vector<QList<QPointF>> positions_;
};
