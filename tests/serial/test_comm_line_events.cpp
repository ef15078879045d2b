// Line events and line errors, played by a fake device (a pseudo-terminal has neither).
#include "CommFixture.h"
#include "FakeDevice.h"

namespace {

// Plays line events and errors on a fake device and checks which notifications reach the owner and
// in what order. SetUp installs the device factory before OpenPort, because opening is what
// creates the device, so each test starts with an open port and only has to set the script.
class CommLineEvents : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    devices.Script.LineEvents = true;
    comm.SetDeviceFactory(devices.Factory());
    comm.OpenPort();
  }
  TFakeDevices devices;
};

TEST_F(CommLineEvents, RingAndCarrierInOneEventGiveOneChange) {
  devices.Script.Events = EvRing | EvRlsd;
  ASSERT_TRUE(WaitFor([&] { return !order.empty(); }));
  EXPECT_EQ(order, std::vector<std::uint32_t>{0x20000 | 12});
}

TEST_F(CommLineEvents, ErrorComesBeforeTheRingOfTheSameEvent) {
  devices.Script.Errors = CeFrame | CeBreak;
  devices.Script.Events = EvErr | EvRing;
  ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }));
  // The error entry, tagged 0x10000, must precede the line change, tagged 0x20000; both frame and
  // break share one entry.
  EXPECT_EQ(order, (std::vector<std::uint32_t>{0x10000 | CeFrame | CeBreak, 0x20000 | ModemRing}));
}

TEST_F(CommLineEvents, EventsKeepComingAndDataStillFlows) {
  devices.Script.Events = EvRlsd;
  ASSERT_TRUE(WaitFor([&] { return order.size() == 1; }));
  devices.Script.Events = EvRlsd;
  ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }));
  ASSERT_TRUE(pty.Write("data"));
  ASSERT_TRUE(Receive(4));
  EXPECT_EQ(received, "data");
  EXPECT_EQ(hangups, 0);
}

}  // namespace
