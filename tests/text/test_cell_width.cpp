// The wide-character table against ICU, code point by code point. When the machine's ICU knows a newer
// Unicode and this fails, print the new ranges with ICU's u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)
// (W or F: wide) over 0..0x10FFFF, and replace the table in text/CellWidth.cpp.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include "CellWidth.h"

namespace {

TEST(CellWidth, AgreesWithIcuOnEveryCodePoint) {
  int differences = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const auto width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    const bool wide = width == U_EA_WIDE || width == U_EA_FULLWIDTH;
    if (IsWideCharacter(c) != wide && ++differences <= 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<std::uint32_t>(c) << ": ICU " << U_UNICODE_VERSION
                    << " says " << (wide ? "wide" : "narrow");
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(CellWidth, KnownCharacters) {
  const struct {
    char32_t c;
    bool wide;
  } cases[] = {{U'a', false},   {U'中', true},   {U'，', true},    {U'Ａ', true},  {U'ｱ', false},
               {U'한', true},   {U'😀', true},    {U'é', false},    {0x1100, true}, {0x115F, true},
               {0x1160, false}, {0x3FFFD, true}, {0x10FFFF, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsWideCharacter(c.c), c.wide) << std::hex << static_cast<std::uint32_t>(c.c);
  }
}

}  // namespace
