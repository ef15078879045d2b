#pragma once
// The fonts to try, in order, for a character the receive area's own font lacks. Each comes with a test of
// whether it holds a character that does not open the font file: opening a font costs milliseconds, and
// random bytes read as text bring characters that no installed font has.

#include <QFont>
#include <functional>
#include <vector>

struct TFallbackFont {
  QFont font;  // with font merging off, so that what it lacks it leaves out
  std::function<bool(char32_t)> holds;
};

// The platform's fonts for characters `font` lacks, best first.
std::vector<TFallbackFont> FallbackFonts(const QFont& font);
