// The control block and timeouts built from the settings.
#include <gtest/gtest.h>

#include <functional>

#include "CommBlock.h"
#include "CommSettings.h"

namespace {

// One row of the flag table: change edits default settings, and flags is the whole word expected
// afterwards, not just the bit that moved.
struct TBlockCase {
  const char* name;
  std::function<void(TCommSettings&)> change;
  std::uint32_t flags;
};

// Adds up to 0x1391. The 0x10 and 0x1000 are the low bits of two-bit DTR and RTS fields, masked by
// 0x30 and 0x3000. A changed default in TCommSettings must be matched here, or rows built on it
// fail.
constexpr std::uint32_t Defaults = 0x1 | 0x10 | 0x80 | 0x100 | 0x200 | 0x1000;

class FlagWord : public testing::TestWithParam<TBlockCase> {};

// The whole word is compared, so a stray bit fails a row as surely as a missing one.
TEST_P(FlagWord, IsRebuiltWholeFromTheSettings) {
  TCommSettings settings;
  GetParam().change(settings);
  EXPECT_EQ(BuildCommBlock(settings).Flags, GetParam().flags);
}

// A two-bit field is cleared before its new value goes in. For DtrHandshake, 0x1391 without 0x30
// is 0x1381, and adding 0x20 gives 0x13A1; had 0x10 stayed, the field would read 3 instead of 2.
// RtsTransmissionAvailable is 3 itself, so a plain OR is enough. Row names become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, FlagWord,
    testing::Values(
        TBlockCase{"defaults", [](TCommSettings&) {}, Defaults},
        TBlockCase{"ParityCheck", [](TCommSettings& s) { s.ParityCheck = true; }, Defaults | 0x2},
        TBlockCase{"Outx_CtsFlow", [](TCommSettings& s) { s.Outx_CtsFlow = true; }, Defaults | 0x4},
        TBlockCase{"Outx_DsrFlow", [](TCommSettings& s) { s.Outx_DsrFlow = true; }, Defaults | 0x8},
        TBlockCase{"DtrDisable", [](TCommSettings& s) { s.DtrControl = TDtrControl::DtrDisable; },
                   Defaults & ~0x30u},
        TBlockCase{"DtrHandshake", [](TCommSettings& s) { s.DtrControl = TDtrControl::DtrHandshake; },
                   (Defaults & ~0x30u) | 0x20},
        TBlockCase{"DsrSensitivity", [](TCommSettings& s) { s.DsrSensitivity = true; }, Defaults | 0x40},
        TBlockCase{"TxContinueOnXoffOff", [](TCommSettings& s) { s.TxContinueOnXoff = false; },
                   Defaults & ~0x80u},
        TBlockCase{"XonXoffOff",
                   [](TCommSettings& s) {
                     // Both directions go off together, clearing 0x100 and 0x200 to leave 0x1091;
                     // the row does not show which bit belongs to which direction.
                     s.Outx_XonXoffFlow = false;
                     s.Inx_XonXoffFlow = false;
                   },
                   Defaults & ~0x300u},
        TBlockCase{"ReplaceWhenParityError", [](TCommSettings& s) { s.ReplaceWhenParityError = true; },
                   Defaults | 0x400},
        TBlockCase{"IgnoreNullChar", [](TCommSettings& s) { s.IgnoreNullChar = true; }, Defaults | 0x800},
        TBlockCase{"RtsDisable", [](TCommSettings& s) { s.RtsControl = TRtsControl::RtsDisable; },
                   Defaults & ~0x3000u},
        TBlockCase{"RtsHandshake", [](TCommSettings& s) { s.RtsControl = TRtsControl::RtsHandshake; },
                   (Defaults & ~0x3000u) | 0x2000},
        TBlockCase{"RtsTransmissionAvailable",
                   [](TCommSettings& s) { s.RtsControl = TRtsControl::RtsTransmissionAvailable; },
                   Defaults | 0x3000}),
    [](const auto& info) { return std::string(info.param.name); });

// The values differ from the defaults, so a field that is not copied shows up, and the limits 11
// and 22 differ so that a swap does too.
TEST(CommBlock, CarriesTheLineValues) {
  TCommSettings s;
  s.BaudRate = 250000;
  s.XonLimit = 11;
  s.XoffLimit = 22;
  s.ByteSize = TByteSize::_5;
  s.Parity = TParity::Space;
  s.StopBits = TStopBits::_1_5;
  s.XonChar = 'a';
  s.XoffChar = 'b';
  s.ReplacedChar = '?';
  const TCommBlock b = BuildCommBlock(s);
  EXPECT_EQ(b.BaudRate, 250000u);
  EXPECT_EQ(b.XonLim, 11);
  EXPECT_EQ(b.XoffLim, 22);
  // The byte size arrives as the plain number of bits, whereas parity and stop bits arrive as
  // codes: Space is 4, and one and a half stop bits is 1.
  EXPECT_EQ(b.ByteSize, 5);
  EXPECT_EQ(b.Parity, 4);
  EXPECT_EQ(b.StopBits, 1);
  EXPECT_EQ(b.XonChar, 'a');
  EXPECT_EQ(b.XoffChar, 'b');
  EXPECT_EQ(b.ErrorChar, '?');
}

TEST(CommBlock, DefaultsGiveTheUsualLine) {
  const TCommBlock b = BuildCommBlock(TCommSettings{});
  EXPECT_EQ(b.BaudRate, 9600u);
  EXPECT_EQ(b.ByteSize, 8);
  EXPECT_EQ(b.Parity, 0);
  // A code, not a count: 0 stands for one stop bit.
  EXPECT_EQ(b.StopBits, 0);
  EXPECT_EQ(b.XonChar, 17);
  EXPECT_EQ(b.XoffChar, 19);
  EXPECT_EQ(b.XonLim, 500);
  EXPECT_EQ(b.XoffLim, 500);
}

TEST(CommBlock, TimeoutsCarryAllFive) {
  TCommSettings s;
  s.ReadTotalTimeoutMultiplier = 2;
  s.ReadTotalTimeoutConstant = 3;
  s.WriteTotalTimeoutMultiplier = 4;
  s.WriteTotalTimeoutConstant = 5;
  // The leading 100 is a default, as the test sets just the other four; their distinct values
  // reveal any mix-up in order.
  EXPECT_EQ(BuildCommTimeouts(s), (TCommTimeouts{100, 2, 3, 4, 5}));
}

}  // namespace
