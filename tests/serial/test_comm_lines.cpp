// DTR, RTS, the input lines and break: played on a fake device's lines; a pseudo-terminal has none.
#include "CommFixture.h"
#include "FakeDevice.h"

namespace {

// Drives DTR, RTS and break through the component and reads the input lines back, comparing with
// what a fake device was scripted to show or has recorded. SetUp installs the factory but leaves
// the port closed, so that tests can choose settings before opening or check the refusals of a
// closed port. The last test uses the plain fixture without the factory and so meets a real
// pseudo-terminal, where the same calls return Unsupported.
class CommLines : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    devices.Script.LineEvents = true;
    comm.SetDeviceFactory(devices.Factory());
  }
  TFakeDevices devices;
};

TEST_F(CommLines, OutputLinesAtOpeningFollowTheSettings) {
  const struct {
    TDtrControl dtr;
    TRtsControl rts;
    bool dtrOn, rtsOn;
  } cases[] = {
      {TDtrControl::DtrEnable, TRtsControl::RtsEnable, true, true},
      {TDtrControl::DtrDisable, TRtsControl::RtsEnable, false, true},
      {TDtrControl::DtrEnable, TRtsControl::RtsDisable, true, false},
      {TDtrControl::DtrDisable, TRtsControl::RtsDisable, false, false},
  };
  // The settings are stored while the port is closed and take effect at OpenPort. The two mixed
  // rows would show DTR and RTS being swapped.
  for (const auto& c : cases) {
    comm.SetDtrControl(c.dtr);
    comm.SetRtsControl(c.rts);
    comm.OpenPort();
    EXPECT_EQ(devices.Script.Dtr, c.dtrOn);
    EXPECT_EQ(devices.Script.Rts, c.rtsOn);
    comm.ClosePort();
  }
}

TEST_F(CommLines, DtrAndRtsSetAtOnceSurviveALaterLineChange) {
  comm.OpenPort();
  // Both lines must be up first, or the checks for false below would prove nothing.
  ASSERT_TRUE(devices.Script.Dtr && devices.Script.Rts);
  EXPECT_EQ(comm.SetDtr(false), TCommStatus::Ok);
  EXPECT_FALSE(devices.Script.Dtr);
  EXPECT_TRUE(devices.Script.Rts);
  EXPECT_EQ(comm.SetRts(false), TCommStatus::Ok);
  EXPECT_FALSE(devices.Script.Rts);
  // Reconfiguring the line (a flow-control or speed change) does not raise them again.
  comm.SetBaudRate(9600);
  EXPECT_FALSE(devices.Script.Dtr);
  EXPECT_FALSE(devices.Script.Rts);
  EXPECT_EQ(comm.SetDtr(true), TCommStatus::Ok);
  comm.SetBaudRate(19200);
  EXPECT_TRUE(devices.Script.Dtr);
  EXPECT_FALSE(devices.Script.Rts);
}

TEST_F(CommLines, ModemStatusReadsTheInputLines) {
  comm.OpenPort();
  for (const std::uint32_t lines :
       {0u, MsCtsOn, MsDsrOn | MsRlsdOn, MsCtsOn | MsDsrOn | MsRingOn | MsRlsdOn}) {
    devices.Script.Lines = lines;
    // Starts at a value that none of the cases expects, so that the case with no lines on fails if
    // ModemStatus leaves the variable untouched.
    std::uint32_t read = 0xFFFF;
    EXPECT_EQ(comm.ModemStatus(read), TCommStatus::Ok);
    EXPECT_EQ(read, lines);
  }
}

TEST_F(CommLines, BreakIsSetAndClearedAndClosingEndsOne) {
  comm.OpenPort();
  EXPECT_EQ(comm.SetBreak(true), TCommStatus::Ok);
  EXPECT_EQ(comm.SetBreak(false), TCommStatus::Ok);
  EXPECT_EQ(comm.SetBreak(true), TCommStatus::Ok);
  // Closes with a break still on: the three calls record true, false, true, and closing must add
  // the final false.
  comm.ClosePort();
  std::vector<bool> states;
  for (const auto& b : devices.Script.Breaks) {
    states.push_back(b.On);
  }
  EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));
}

TEST_F(CommLines, NothingWhileClosed) {
  std::uint32_t lines = 0;
  EXPECT_EQ(comm.SetDtr(true), TCommStatus::InvalidHandle);
  EXPECT_EQ(comm.SetRts(true), TCommStatus::InvalidHandle);
  EXPECT_EQ(comm.ModemStatus(lines), TCommStatus::InvalidHandle);
  EXPECT_EQ(comm.SetBreak(true), TCommStatus::InvalidHandle);
}

using CommLinesOnPty = CommFixture;

TEST_F(CommLinesOnPty, APseudoTerminalHasNoLinesAndStillCarriesData) {
  comm.OpenPort();
  std::uint32_t lines = 0;
  EXPECT_EQ(comm.SetDtr(false), TCommStatus::Unsupported);
  EXPECT_EQ(comm.SetRts(false), TCommStatus::Unsupported);
  EXPECT_EQ(comm.ModemStatus(lines), TCommStatus::Unsupported);
  EXPECT_EQ(comm.SetBreak(true), TCommStatus::Unsupported);
  // The refused line calls must not have harmed the open port, so data is sent both ways.
  ASSERT_TRUE(comm.SendBytes("ok", 2));
  EXPECT_EQ(pty.Read(2), "ok");
  ASSERT_TRUE(pty.Write("in"));
  ASSERT_TRUE(Receive(2));
  EXPECT_EQ(hangups, 0);
}

}  // namespace
