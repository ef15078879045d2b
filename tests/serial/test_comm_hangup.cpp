// A device that goes away: the bytes read before it went reach the owner ahead of the one hang-up
// request, a paused reader sleeps through it, a hang-up from an earlier opening never reaches a later one,
// and closing leaves DTR and RTS down.
#include <sys/ioctl.h>
#include <termios.h>

#include <cerrno>
#include <thread>

#include "CommFixture.h"
#include "FakeDevice.h"

namespace {

class CommHangup : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    comm.SetDeviceFactory(devices.Factory());
    comm.OnRequestHangup = [this](QObject*) {
      ++hangups;
      receivedAtHangup = received.size();
    };
  }
  TFakeDevices devices;
  qsizetype receivedAtHangup = -1;
};

// The reader holds a half-filled block (the interval timeout has not run out) when the line checks start
// failing, as on a pulled USB adapter; with and without line status, and with more bytes still waiting.
TEST_F(CommHangup, BytesReadBeforeTheDeviceWentComeFirst) {
  struct TCase {
    const char* name;
    bool lineStatus;
    qsizetype size;
  };
  for (const TCase c :
       {TCase{"line status, part of a block", true, 700}, TCase{"line status, several blocks", true, 5000},
        TCase{"no line status, far side closed", false, 700}}) {
    SCOPED_TRACE(c.name);
    TPty far;
    comm.SetCommName(far.SlavePath());
    comm.SetReadIntervalTimeout(60000);
    devices.Script.LineEvents = c.lineStatus;
    devices.Script.LineGone = false;
    devices.Script.BytesRead = 0;
    received.clear();
    hangups = 0;
    comm.OpenPort();
    const QByteArray last = Pattern(c.size, 3);
    ASSERT_TRUE(far.Write(last));
    // Without line status, a far side that closes takes what the reader has not read with it.
    const std::size_t read = c.lineStatus ? 1 : static_cast<std::size_t>(c.size);
    ASSERT_TRUE(WaitQueued([&] { return devices.Script.BytesRead >= read; }));
    if (c.lineStatus) {
      devices.Script.LineGone = true;
    } else {
      far.CloseMaster();
    }
    ASSERT_TRUE(WaitFor([&] { return hangups > 0; }));
    if (c.lineStatus) {
      EXPECT_EQ(comm.HangupError(), EIO);
    }
    comm.ClosePort();
    QCoreApplication::processEvents();
    EXPECT_EQ(hangups, 1);
    EXPECT_EQ(receivedAtHangup, last.size());
    EXPECT_TRUE(received == last);
  }
}

TEST_F(CommHangup, APausedReaderSleepsAfterAHangupAndDeliversEverythingLater) {
  for (const bool lineStatus : {false, true}) {
    SCOPED_TRACE(lineStatus);
    TPty far;
    comm.SetCommName(far.SlavePath());
    comm.SetReceiveLimit(1024);
    devices.Script.LineEvents = lineStatus;
    devices.Script.LineGone = false;
    received.clear();
    hangups = 0;
    comm.OpenPort();
    const QByteArray data = Pattern(3000, 7);
    ASSERT_TRUE(far.Write(data));
    // The owner handles nothing, so the reader pauses; then the far side goes.
    ASSERT_TRUE(WaitQueued([&] { return comm.BytesWaiting() > 1024; }));
    far.CloseMaster();
    devices.Script.Waits = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a window to count wake-ups in
    // Line status is looked at every 30 ms; a spinning reader wakes hundreds of thousands of times.
    EXPECT_LT(devices.Script.Waits.load(), 100);
    ASSERT_TRUE(WaitFor([&] { return hangups > 0; }));
    comm.ClosePort();
    QCoreApplication::processEvents();
    EXPECT_EQ(hangups, 1);
    EXPECT_TRUE(data.startsWith(received));
    EXPECT_EQ(receivedAtHangup, received.size());
  }
}

TEST_F(CommHangup, AHangupOfAClosedOpeningDoesNotReachTheNextOne) {
  TPty far;
  comm.SetCommName(far.SlavePath());
  comm.OpenPort();
  far.CloseMaster();
  ASSERT_TRUE(WaitQueued([&] { return !comm.IsReading(); }));
  // The request is queued, not handled, when the port closes and opens again.
  comm.ClosePort();
  comm.SetCommName(pty.SlavePath());
  comm.OpenPort();
  QCoreApplication::processEvents();
  EXPECT_EQ(hangups, 0);
  ASSERT_TRUE(pty.Write("still here"));
  ASSERT_TRUE(Receive(10));
  EXPECT_EQ(received, "still here");
}

TEST_F(CommHangup, ClosingDropsDtrAndRts) {
  devices.Script.LineEvents = true;  // a device with modem lines
  comm.OpenPort();
  ASSERT_EQ(comm.SetDtr(true), TCommStatus::Ok);
  ASSERT_EQ(comm.SetRts(true), TCommStatus::Ok);
  ASSERT_TRUE(devices.Script.Dtr && devices.Script.Rts);
  // The driver also drops both lines at the last close, even of a program that crashed.
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.Master(), &t), 0);
  EXPECT_TRUE(t.c_cflag & HUPCL);
  const std::size_t states = devices.States.size();
  comm.ClosePort();
  EXPECT_FALSE(devices.Script.Dtr);
  EXPECT_FALSE(devices.Script.Rts);
  EXPECT_EQ(devices.States.size(), states) << "the line settings are left as they were";
}

}  // namespace
