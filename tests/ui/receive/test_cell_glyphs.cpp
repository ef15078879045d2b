// The receive area's glyph drawing: each character inside its own cells, from the area's font or a font
// that holds it, and an empty box where no installed font has the character.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "CellGlyphs.h"
#include "FallbackFonts.h"
#include "RowLayout.h"

namespace {

constexpr char32_t kUnassigned = 0x0378;  // no font may hold a character Unicode has not assigned

class CellGlyphsTest : public testing::Test {
 protected:
  CellGlyphsTest() {
    font.setFamilies({QStringLiteral("Noto Sans Mono CJK SC")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    cell = QFontMetrics(font).horizontalAdvance(u'0');
  }

  // The text drawn on white from x = 0, one or two cells a character, and the left edge of each unit.
  QImage Draw(const QString& text, std::vector<int>* edgesOut = nullptr) const {
    std::vector<int> edges;
    int x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      edges.push_back(x);
      if (text[i].isHighSurrogate()) {
        edges.push_back(x);
        x += CellWidth(QChar::surrogateToUcs4(text[i], text[i + 1])) * cell;
        ++i;
      } else {
        x += CellWidth(text[i].unicode()) * cell;
      }
    }
    edges.push_back(x);
    QImage image(x + 10, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    TCellGlyphs(font).DrawRow(painter, text, 0, static_cast<std::uint32_t>(text.size()), edges,
                              QFontMetrics(font).ascent());
    if (edgesOut != nullptr) {
      *edgesOut = edges;
    }
    return image;
  }

  static int InkBetween(const QImage& image, int from, int to) {
    int ink = 0;
    for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x) {
      for (int y = 0; y < image.height(); ++y) {
        ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
      }
    }
    return ink;
  }

  QFont font;
  int cell = 0;
};

TEST_F(CellGlyphsTest, EachCharacterIsDrawnInItsOwnCells) {
  const QString text = QStringLiteral("A \t中") + QString::fromUcs4(&kUnassigned, 1) + QStringLiteral("\x01");
  std::vector<int> edges;
  const QImage image = Draw(text, &edges);
  const struct {
    int unit;
    bool ink;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, true}, {5, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(InkBetween(image, edges[c.unit], edges[c.unit + 1]) > 0, c.ink) << "unit " << c.unit;
  }
  EXPECT_EQ(InkBetween(image, edges.back() + 1, image.width()), 0) << "nothing is drawn past the row";
  EXPECT_EQ(edges[4] - edges[3], 2 * cell) << "a wide character takes two cells";
}

TEST_F(CellGlyphsTest, ACharacterNoFontHoldsIsAnEmptyBox) {
  std::vector<int> edges;
  const QImage image = Draw(QString::fromUcs4(&kUnassigned, 1), &edges);
  // The box's left and right sides are drawn down several rows; its inside stays white.
  const int left = edges[0] + 1;
  const int right = edges[1] - 2;
  int side = 0;
  int inside = 0;
  for (int y = 0; y < image.height(); ++y) {
    side += qGray(image.pixel(left, y)) < 128 && qGray(image.pixel(right, y)) < 128 ? 1 : 0;
    inside += qGray(image.pixel((left + right) / 2, y)) < 128 ? 1 : 0;
  }
  EXPECT_GE(side, 5);
  EXPECT_LE(inside, 2) << "only the top and bottom cross the middle";
}

// No installed font has the control pictures; each is drawn as a box with its name, so that BS, ESC and
// BEL look different from each other and from a character no font holds.
TEST_F(CellGlyphsTest, ControlPicturesAreToldApart) {
  const QImage unknown = Draw(QString::fromUcs4(&kUnassigned, 1));
  std::vector<QImage> drawn;
  for (const char16_t control : {u'\x08', u'\x1b', u'\x07', u'\x00', u'\x7f'}) {
    drawn.push_back(Draw(QString(QChar(control))));
    EXPECT_NE(drawn.back(), unknown) << int(control);
    EXPECT_GT(InkBetween(drawn.back(), 0, cell), 0);
    EXPECT_EQ(InkBetween(drawn.back(), cell + 1, drawn.back().width()), 0) << "within its cell";
  }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      EXPECT_NE(drawn[i], drawn[j]) << i << " and " << j;
    }
  }
  EXPECT_EQ(TCellGlyphs::ControlName(0x241B), QStringLiteral("ESC"));
  EXPECT_EQ(TCellGlyphs::ControlName(0x2408), QStringLiteral("BS"));
  EXPECT_EQ(TCellGlyphs::ControlName(0x2421), QStringLiteral("DEL"));
  EXPECT_EQ(TCellGlyphs::ControlName(u'A'), QString());
}

TEST_F(CellGlyphsTest, ACharacterTheFontLacksComesFromAFontThatHoldsIt) {
  const QRawFont own = QRawFont::fromFont(font);
  const std::vector<TFallbackFont> fallbacks = FallbackFonts(font);
  ASSERT_FALSE(fallbacks.empty());
  // A character this machine's fonts have, but not the area's own (the replacement mark on most).
  std::optional<char32_t> lacked;
  for (const char32_t c : {U'\uFFFD', U'\u05D0', U'\u0627', U'\u0E01', U'\u10D0', U'\u0905'}) {
    const bool held =
        std::any_of(fallbacks.begin(), fallbacks.end(), [&](const auto& f) { return f.holds(c); });
    if (!own.supportsCharacter(static_cast<uint>(c)) && held) {
      lacked = c;
      break;
    }
  }
  if (!lacked) {
    GTEST_SKIP() << "every test character is in the area's font, or in none";
  }
  const QImage glyph = Draw(QString::fromUcs4(&*lacked, 1));
  const QImage box = Draw(QString::fromUcs4(&kUnassigned, 1));
  EXPECT_GT(InkBetween(glyph, 0, glyph.width()), 0);
  EXPECT_NE(glyph, box) << "drawn from a font, not as the empty box";
}

TEST_F(CellGlyphsTest, FallbackFontsAgreeWithTheFontsThemselves) {
  const std::vector<TFallbackFont> fallbacks = FallbackFonts(font);
  ASSERT_FALSE(fallbacks.empty());
  for (std::size_t k = 0; k < std::min<std::size_t>(fallbacks.size(), 6); ++k) {
    const QRawFont raw = QRawFont::fromFont(fallbacks[k].font);
    ASSERT_TRUE(raw.isValid()) << fallbacks[k].font.family().toStdString();
    for (const char32_t c : {U'A', U'\u4E2D', U'\uFFFD', U'\u05D0', kUnassigned}) {
      EXPECT_EQ(fallbacks[k].holds(c), raw.supportsCharacter(static_cast<uint>(c)))
          << fallbacks[k].font.family().toStdString() << " U+" << std::hex << static_cast<unsigned>(c);
    }
  }
}

}  // namespace
