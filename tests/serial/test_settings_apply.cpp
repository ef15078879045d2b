// When a setting reaches the device: equal values never, changes on an open port at once and once, Parity
// and CommName never by themselves (Parity when the line is written again), a closed port only stores;
// and the frame and the flow control in force read back from the device.
#include <gtest/gtest.h>

#include <functional>

#include "FakeDevice.h"
#include "Pty.h"
#include "TComm.h"

namespace {

// Names the list in TFakeDevices that must grow when the setting changes on an open port: States
// for Line, Timeouts for Timeouts, neither for Nothing.
enum class TApplies { Line, Timeouts, Nothing };

struct TSetterCase {
  const char* name;
  std::function<void(TComm&)> same;    // writes the current value back
  std::function<void(TComm&)> change;  // writes a new value
  TApplies applies;
};

// The members are destroyed in reverse order, so comm goes before the device records it reports to
// and before the pseudo-terminal it has open. Keep that order when adding members.
class Setter : public testing::TestWithParam<TSetterCase> {
 protected:
  void SetUp() override {
    comm.SetDeviceFactory(devices.Factory());
    comm.SetCommName(pty.SlavePath());
  }
  TPty pty;
  TFakeDevices devices;
  TComm comm;
};

TEST_P(Setter, AppliesOnlyChangesOnAnOpenPort) {
  const TSetterCase& c = GetParam();
  comm.OpenPort();
  // Opening writes the line and the timeouts once each, so the counts below start from 1, not 0.
  ASSERT_EQ(devices.States.size(), 1u);
  ASSERT_EQ(devices.Timeouts.size(), 1u);

  // This has to run before change: afterwards the value in the case would no longer be the one
  // stored, and writing it would count as a change.
  c.same(comm);
  EXPECT_EQ(devices.States.size(), 1u);
  EXPECT_EQ(devices.Timeouts.size(), 1u);

  c.change(comm);
  // Both counts are exact, so a double write or a write to the wrong list fails too. BaudRate from
  // 9600 to 115200 must give 2 states and 1 timeouts; ReadIntervalTimeout from 100 to 5 must give
  // 1 and 2.
  EXPECT_EQ(devices.States.size(), c.applies == TApplies::Line ? 2u : 1u);
  EXPECT_EQ(devices.Timeouts.size(), c.applies == TApplies::Timeouts ? 2u : 1u);
  if (c.applies == TApplies::Line) {
    // The fixture changes nothing but the name, so default settings with that name describe the
    // block written at opening. A last block that differs from it shows that the new value reached
    // the device, not just that the old block was written again.
    TCommSettings expected;
    expected.CommName = pty.SlavePath();
    EXPECT_NE(devices.States.back(), BuildCommBlock(expected));
  }
  comm.ClosePort();
}

// The port is never opened here, so a single entry in either list means that a setter touched the
// device without an open port.
TEST_P(Setter, OnlyStoresOnAClosedPort) {
  GetParam().change(comm);
  EXPECT_TRUE(devices.States.empty());
  EXPECT_TRUE(devices.Timeouts.empty());
}

// Builds one case from a property name: the name becomes the test's name and, pasted after Set,
// the setter both lambdas call. Applies is pasted after TApplies::, so it is written without the
// scope.
#define SETTER(Name, Current, Changed, Applies)                                                             \
  TSetterCase {                                                                                             \
#Name, [](TComm & c) { c.Set##Name(Current); }, [](TComm & c) { c.Set##Name(Changed); },                \
                                                                                          TApplies::Applies \
  }

// Every case runs through both Setter tests. Apart from CommName, which the fixture sets, the
// second argument has to equal the default of a fresh TComm; if a default changes, its case must
// change with it.
INSTANTIATE_TEST_SUITE_P(
    All, Setter,
    testing::Values(SETTER(BaudRate, 9600u, 115200u, Line), SETTER(ParityCheck, false, true, Line),
                    SETTER(Outx_CtsFlow, false, true, Line), SETTER(Outx_DsrFlow, false, true, Line),
                    SETTER(DtrControl, TDtrControl::DtrEnable, TDtrControl::DtrDisable, Line),
                    SETTER(DsrSensitivity, false, true, Line), SETTER(TxContinueOnXoff, true, false, Line),
                    SETTER(Outx_XonXoffFlow, true, false, Line), SETTER(Inx_XonXoffFlow, true, false, Line),
                    SETTER(ReplaceWhenParityError, false, true, Line),
                    SETTER(IgnoreNullChar, false, true, Line),
                    SETTER(RtsControl, TRtsControl::RtsEnable, TRtsControl::RtsHandshake, Line),
                    SETTER(XonLimit, 500, 100, Line), SETTER(XoffLimit, 500, 100, Line),
                    SETTER(ByteSize, TByteSize::_8, TByteSize::_7, Line),
                    SETTER(StopBits, TStopBits::_1, TStopBits::_2, Line), SETTER(XonChar, 17, 'q', Line),
                    SETTER(XoffChar, 19, 's', Line), SETTER(ReplacedChar, 0, '?', Line),
                    SETTER(ReadIntervalTimeout, 100u, 5u, Timeouts),
                    SETTER(ReadTotalTimeoutMultiplier, 0u, 5u, Timeouts),
                    SETTER(ReadTotalTimeoutConstant, 0u, 5u, Timeouts),
                    SETTER(WriteTotalTimeoutMultiplier, 0u, 5u, Timeouts),
                    SETTER(WriteTotalTimeoutConstant, 0u, 5u, Timeouts),
                    SETTER(Parity, TParity::None, TParity::Even, Nothing),
                    SETTER(CommName, QString(), QStringLiteral("/dev/ttyS9"), Nothing)),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsApply, ParityWaitsForTheNextLineChange) {
  TPty pty;
  TFakeDevices devices;
  TComm comm;
  comm.SetDeviceFactory(devices.Factory());
  comm.SetCommName(pty.SlavePath());
  comm.OpenPort();
  comm.SetParity(TParity::Odd);
  EXPECT_EQ(devices.States.size(), 1u);
  // Any change of a line setting sends the whole block, so the rate takes the stored parity along:
  // one more state holds both 57600 and Odd, which is code 1.
  comm.SetBaudRate(57600);
  ASSERT_EQ(devices.States.size(), 2u);
  EXPECT_EQ(devices.States.back().Parity, 1);
  EXPECT_EQ(devices.States.back().BaudRate, 57600u);
}

TEST(SettingsApply, ReapplyingWritesTheStoredParityAtOnceAndNothingWhileClosed) {
  TPty pty;
  TFakeDevices devices;
  TComm comm;
  comm.SetDeviceFactory(devices.Factory());
  comm.SetCommName(pty.SlavePath());
  // The call on a closed port comes first, while the list is still empty, so a write here could
  // not be mistaken for the one at opening.
  comm.ReapplyLineSettings();
  EXPECT_TRUE(devices.States.empty());
  comm.OpenPort();
  comm.SetParity(TParity::Space);
  // No other setting has changed, so the second state can come only from this call; it carries
  // Space as code 4.
  comm.ReapplyLineSettings();
  ASSERT_EQ(devices.States.size(), 2u);
  EXPECT_EQ(devices.States.back().Parity, 4);
}

// The frame in force is the driver's, read back; the settings read back as written. A pseudo-terminal
// keeps 8 data bits and no parity whatever it is asked, and keeps the rate and the stop bits.
TEST(SettingsApply, TheFrameInForceIsReadBackFromTheDevice) {
  TPty pty;
  TComm comm;
  comm.SetCommName(pty.SlavePath());
  TLineFrame frame;
  EXPECT_FALSE(comm.LineInForce(frame)) << "closed";
  comm.SetBaudRate(57600);
  comm.SetByteSize(TByteSize::_7);
  comm.SetParity(TParity::Even);
  comm.SetStopBits(TStopBits::_2);
  comm.OpenPort();
  ASSERT_TRUE(comm.LineInForce(frame));
  // Asked for 7 data bits, even parity and 2 stop bits, the line has 8, none and 2. Parity and
  // stop bits are codes here, and stop code 2 means two stop bits.
  EXPECT_EQ(frame, (TLineFrame{57600, 8, 0, 2}));
  // The settings still hold what was asked, although the device took neither value; reading the
  // frame must not overwrite them.
  EXPECT_EQ(comm.ByteSize(), TByteSize::_7);
  EXPECT_EQ(comm.Parity(), TParity::Even);
  comm.SetBaudRate(9600);
  ASSERT_TRUE(comm.LineInForce(frame));
  EXPECT_EQ(frame.BaudRate, 9600u);
  comm.ClosePort();
  EXPECT_FALSE(comm.LineInForce(frame));
}

// Closed, the flow control is as the settings ask; open, as the driver has it: a pseudo-terminal keeps
// what it is given, a driver without hardware flow control leaves CTS/RTS off.
TEST(SettingsApply, TheFlowInForceIsReadBackFromTheDevice) {
  const TLineFlow none;
  const TLineFlow xon{.OutXon = true, .InXoff = true};
  const TLineFlow hardware{.OutCts = true, .InRts = true};
  // Each row gives the four flow settings and the expected answer twice: closed, derived from the
  // settings alone, and open, as read from the driver. The two differ only in the last two rows.
  const struct {
    const char* name;
    bool noHardwareFlow;
    bool cts, outXon, inXon;
    TRtsControl rts;
    TLineFlow closed, open;
  } cases[] = {
      {"none", false, false, false, false, TRtsControl::RtsEnable, none, none},
      {"XON/XOFF", false, false, true, true, TRtsControl::RtsEnable, xon, xon},
      {"XON/XOFF output only",
       false,
       false,
       true,
       false,
       TRtsControl::RtsEnable,
       {.OutXon = true},
       {.OutXon = true}},
      {"RTS/CTS", false, true, false, false, TRtsControl::RtsHandshake, hardware, hardware},
      // termios has one flag for both ways.
      {"CTS alone", false, true, false, false, TRtsControl::RtsEnable, {.OutCts = true}, hardware},
      {"RTS/CTS on a driver without it", true, true, false, false, TRtsControl::RtsHandshake, hardware, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPty pty;
    TFakeDevices devices;
    // Scripted before OpenPort, because opening is what writes the flow control to the device.
    devices.Script.NoHardwareFlow = c.noHardwareFlow;
    TComm comm;
    comm.SetDeviceFactory(devices.Factory());
    comm.SetCommName(pty.SlavePath());
    // All four settings are written in every row, since XON/XOFF is on by default in both
    // directions and would otherwise leak into rows such as "none".
    comm.SetOutx_CtsFlow(c.cts);
    comm.SetOutx_XonXoffFlow(c.outXon);
    comm.SetInx_XonXoffFlow(c.inXon);
    comm.SetRtsControl(c.rts);
    EXPECT_EQ(comm.FlowInForce(), c.closed);
    comm.OpenPort();
    EXPECT_EQ(comm.FlowInForce(), c.open);
    // This holds for the last row too: a driver that leaves CTS/RTS off does not count as having
    // refused the settings, so only FlowInForce reveals the difference.
    EXPECT_TRUE(comm.LineSettingsTaken()) << "not refused";
    comm.ClosePort();
    // After closing, the answer comes from the settings again. In the last row it goes from none
    // back to hardware, so what the driver did has not altered what is stored.
    EXPECT_EQ(comm.FlowInForce(), c.closed);
  }
}

TEST(SettingsApply, OpeningAppliesEverythingStoredWhileClosed) {
  TPty pty;
  TFakeDevices devices;
  TComm comm;
  comm.SetDeviceFactory(devices.Factory());
  comm.SetCommName(pty.SlavePath());
  comm.SetBaudRate(921600);
  comm.SetParity(TParity::Mark);
  comm.SetReadIntervalTimeout(7);
  comm.OpenPort();
  // Three setters ran while closed, yet there is one write of each kind: opening sends the stored
  // values together, not one by one.
  ASSERT_EQ(devices.States.size(), 1u);
  ASSERT_EQ(devices.Timeouts.size(), 1u);
  EXPECT_EQ(devices.States[0].BaudRate, 921600u);
  EXPECT_EQ(devices.States[0].Parity, 3);
  EXPECT_EQ(devices.Timeouts[0].ReadIntervalTimeout, 7u);
}

}  // namespace
