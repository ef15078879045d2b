// Fontconfig keeps every installed font's character set in its cache, so asking which font holds a
// character opens no font file; the order is fontconfig's own for the area's font, as Qt's is.
#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QStringList>
#include <memory>

#include "FallbackFonts.h"

namespace {

using TCharSet = std::shared_ptr<FcCharSet>;

// Takes the first value of the property, or a null string if there is none. The value still
// belongs to the pattern, so it is copied into the QString and not freed.
QString StringOf(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch
             ? QString::fromUtf8(reinterpret_cast<const char*>(value))
             : QString();
}

QFont FontOf(FcPattern* pattern, const QFont& like) {
  QFont font(StringOf(pattern, FC_FAMILY));
  font.setStyleName(StringOf(pattern, FC_STYLE));
  // pixelSize() is -1 for a font whose size was set in points; the point size is then the one to
  // carry over.
  if (like.pixelSize() > 0) {
    font.setPixelSize(like.pixelSize());
  } else {
    font.setPointSizeF(like.pointSizeF());
  }
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

}  // namespace

std::vector<TFallbackFont> FallbackFonts(const QFont& font) {
  std::vector<TFallbackFont> fonts;
  if (!FcInit()) {
    return fonts;
  }
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  // Families are appended in the font's own order, which fontconfig reads as falling preference.
  for (const QString& family : font.families().isEmpty() ? QStringList{font.family()} : font.families()) {
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
  }
  // Both substitutions have to be done before the sort, which expects a pattern already completed
  // by the configuration and the defaults.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off, so fonts that add no new characters to those before them stay in
  // the list.
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> sorted(
      FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!sorted) {
    return fonts;
  }
  for (int i = 0; i < sorted->nfont; ++i) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &set) != FcResultMatch) {
      continue;
    }
    // The set belongs to the sorted fonts, which are freed on return. FcCharSetCopy takes a
    // reference of its own, and the lambda shares it for as long as the test is kept.
    const TCharSet held(FcCharSetCopy(set), FcCharSetDestroy);
    fonts.push_back({FontOf(sorted->fonts[i], font), [held](char32_t c) {
                       return FcCharSetHasChar(held.get(), static_cast<FcChar32>(c)) != 0;
                     }});
  }
  return fonts;
}
