// Where no font index can be asked, each installed family is opened, once, the first time a character
// reaches it.
#include <QFontDatabase>
#include <QRawFont>
#include <memory>
#include <optional>

#include "FallbackFonts.h"

std::vector<TFallbackFont> FallbackFonts(const QFont& font) {
  std::vector<TFallbackFont> fonts;
  for (const QString& family : QFontDatabase::families()) {
    QFont fallback(family);
    if (font.pixelSize() > 0) {
      fallback.setPixelSize(font.pixelSize());
    } else {
      fallback.setPointSizeF(font.pointSizeF());
    }
    fallback.setStyleStrategy(QFont::NoFontMerging);
    auto raw = std::make_shared<std::optional<QRawFont>>();
    fonts.push_back({fallback, [raw, fallback](char32_t c) {
                       if (!*raw) {
                         *raw = QRawFont::fromFont(fallback);
                       }
                       return (*raw)->supportsCharacter(static_cast<uint>(c));
                     }});
  }
  return fonts;
}
