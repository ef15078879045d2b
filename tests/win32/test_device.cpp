// The Windows device on a real port: under Wine, pseudo-terminals that scripts/test-windows maps as COM
// ports, with the test peer on their far side. Without the mapping these tests skip.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CommCodes.h"
#include "CommDcb.h"
#include "Event.h"
#include "PeerLine.h"
#include "SystemPorts.h"
#include "Win32Device.h"

namespace {

// Every test gets a fresh opening of the data port, and a control line to the peer that sits on
// its far side. Bytes are checked against what the peer counted, and settings against what the
// driver itself reports.
class WinePort : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT here returns at once, and gtest then does not run the test body, so
  // the tests may use peer_ and device_ without checking them for null.
  void SetUp() override {
    const auto ports = MappedPorts();
    if (!ports) {
      GTEST_SKIP() << "no port is mapped to the test peer (scripts/test-windows maps them under Wine)";
    }
    ports_ = *ports;
    peer_ = std::make_unique<TPeerLine>(ports_.Control);
    ASSERT_TRUE(peer_->IsOpen()) << ports_.Control;
    // The peer keeps its hold flag, byte count and checksum between commands and so between tests.
    // "release" undoes a hold left by a test that stopped early, and "reset" makes "expect" count
    // from zero.
    ASSERT_EQ(peer_->Ask("release"), "ok");
    ASSERT_EQ(peer_->Ask("reset"), "ok");
    device_ = OpenRaw(ports_.Data);
    ASSERT_NE(device_, nullptr) << ports_.Data;
  }

  // Gives the raw handle, so a test can ask the driver directly. The cast is unchecked and holds
  // only while device_ is set; CloseEventAbandonsAPendingWrite resets it midway.
  TWin32Device& Win32() { return static_cast<TWin32Device&>(*device_); }

  TMappedPorts ports_;
  std::unique_ptr<TPeerLine> peer_;
  std::unique_ptr<TCommDevice> device_;
};

}  // namespace

TEST(Open, EachKindOfNameGivesItsOutcome) {
  const auto ports = MappedPorts();
  if (!ports) {
    GTEST_SKIP() << "no port is mapped to the test peer (scripts/test-windows maps them under Wine)";
  }
  wchar_t folder[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, folder), 0u);
  const std::wstring file = std::wstring(folder) + L"tavrel-not-a-port.txt";
  // The temporary stream is destroyed at the end of this statement, so the file exists and is
  // closed before OpenSerialDevice tries it.
  std::ofstream(file.c_str()) << "x";
  // One UTF-16 unit becomes at most three bytes of UTF-8, hence the factor.
  char utf8[MAX_PATH * 3];
  ::WideCharToMultiByte(CP_UTF8, 0, file.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);

  const struct {
    std::string Name;
    TOpenError Error;
  } cases[] = {
      {ports->Data, TOpenError::None},
      {"COM199", TOpenError::CannotOpen},
      {"", TOpenError::CannotOpen},
      {utf8, TOpenError::NotACommDevice},
  };
  for (const auto& c : cases) {
    const TOpenResult opened = OpenSerialDevice(c.Name);
    EXPECT_EQ(opened.Error, c.Error) << c.Name;
    // A device comes back exactly when the error is None, so a caller may test either one.
    EXPECT_EQ(opened.Device != nullptr, c.Error == TOpenError::None) << c.Name;
  }
  ::DeleteFileW(file.c_str());
}

TEST(Open, SecondOpeningIsRefused) {
  const auto ports = MappedPorts();
  if (!ports) {
    GTEST_SKIP() << "no port is mapped to the test peer";
  }
  if (RunningUnderWine()) {
    GTEST_SKIP() << "Wine opens a port a second time although it is opened without sharing; Windows refuses";
  }
  // The first result has to stay in scope while the second opening is tried, since it is what
  // keeps the port taken.
  const TOpenResult first = OpenSerialDevice(ports->Data);
  ASSERT_NE(first.Device, nullptr);
  EXPECT_EQ(OpenSerialDevice(ports->Data).Error, TOpenError::CannotOpen);
}

TEST(SystemPorts, TheMappedPortIsListed) {
  const auto ports = MappedPorts();
  if (!ports) {
    GTEST_SKIP() << "no port is mapped to the test peer";
  }
  std::vector<std::string> listed;
  ASSERT_TRUE(ports::ReadSerialPorts(ports::SystemPortSources(), listed));
  EXPECT_NE(std::find(listed.begin(), listed.end(), ports->Data), listed.end());
}

// Each case is set through the device, read back from the driver with GetCommState, and then
// compared with what LineInForce and FlowInForce tell.
TEST_F(WinePort, ControlBlockRoundTrip) {
  struct TCase {
    std::uint32_t Baud;
    std::uint8_t StopBits;
    bool XonXoff;
    char Xon, Xoff;
  };
  for (const TCase& c : {TCase{9600, 0, false, 17, 19}, TCase{115200, 2, true, 17, 19},
                         TCase{57600, 0, true, 0x01, 0x02}, TCase{1200, 2, false, 17, 19}}) {
    TCommBlock block = RawBlock();
    block.BaudRate = c.Baud;
    block.StopBits = c.StopBits;
    // RawBlock starts without flow control, so or-ing in nothing leaves both directions off, and
    // the two flags are always switched together.
    block.Flags |= c.XonXoff ? (CommFlag::OutX | CommFlag::InX) : 0;
    block.XonChar = c.Xon;
    block.XoffChar = c.Xoff;
    ASSERT_TRUE(device_->SetState(block));
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(::GetCommState(Win32().Handle(), &dcb));
    const TCommBlock back = ReadCommBlock(dcb);
    EXPECT_EQ(back.BaudRate, c.Baud);
    EXPECT_EQ(back.StopBits, c.StopBits);
    EXPECT_EQ(back.Flags & CommFlag::OutX, block.Flags & CommFlag::OutX) << c.Baud;
    EXPECT_EQ(back.Flags & CommFlag::InX, block.Flags & CommFlag::InX) << c.Baud;
    EXPECT_EQ(back.XonChar, c.Xon);
    EXPECT_EQ(back.XoffChar, c.Xoff);
    // The frame in force is the driver's own.
    TLineFrame frame;
    ASSERT_TRUE(device_->LineInForce(frame));
    // Compared with the block read back rather than the one asked for, so an answer merely
    // remembered from SetState would not do if the driver had changed it.
    EXPECT_EQ(frame, (TLineFrame{back.BaudRate, back.ByteSize, back.Parity, back.StopBits}));
    // So is the flow control.
    TLineFlow flow;
    ASSERT_TRUE(device_->FlowInForce(flow));
    EXPECT_EQ(flow, LineFlowOf(back));
    EXPECT_EQ(flow.OutXon, c.XonXoff);
    EXPECT_EQ(flow.InXoff, c.XonXoff);
  }
}

TEST_F(WinePort, DataBitsAndParityReachTheLine) {
  TCommBlock seven = RawBlock();
  seven.ByteSize = 7;
  seven.Parity = 2;
  // The result is not asserted, because a driver may keep another frame. The checks that follow
  // hold whichever frame it kept.
  device_->SetState(seven);
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(::GetCommState(Win32().Handle(), &dcb));
  // What the driver kept is what is told as in force, there or not.
  TLineFrame frame;
  ASSERT_TRUE(device_->LineInForce(frame));
  EXPECT_EQ(frame.ByteSize, dcb.ByteSize);
  EXPECT_EQ(frame.Parity, dcb.Parity);
  // The skip depends on what was kept, not on Wine alone: if 7 bits did reach the line, the checks
  // below run there too.
  if (RunningUnderWine() && dcb.ByteSize == 8) {
    GTEST_SKIP() << "on a pseudo-terminal Wine keeps 8 data bits and no parity";
  }
  EXPECT_EQ(dcb.ByteSize, 7);
  EXPECT_EQ(dcb.Parity, 2);
}

// Timeouts() must return all five values as asked, while the driver gets only the write pair, 5
// and 50, unchanged.
TEST_F(WinePort, ReadTimeoutsStayWithTheReaderWriteTimeoutsReachTheDriver) {
  const TCommTimeouts asked{100, 2, 300, 5, 50};
  ASSERT_TRUE(device_->SetTimeouts(asked));
  EXPECT_EQ(device_->Timeouts(), asked);
  COMMTIMEOUTS t{};
  ASSERT_TRUE(::GetCommTimeouts(Win32().Handle(), &t));
  // The device's own reads end right after a burst; the reader times its blocks itself.
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
  // With both read totals at zero, a nonzero interval ends a read only by a gap after a byte has
  // come, so a read on a quiet line stays pending. It must also be shorter than the 100 asked for.
  EXPECT_GT(t.ReadIntervalTimeout, 0u);
  EXPECT_LT(t.ReadIntervalTimeout, 100u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 5u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 50u);
}

TEST_F(WinePort, QuietLineKeepsTheReadPendingBurstArrivesWholeAndInOrder) {
  char byte;
  EXPECT_EQ(device_->Read(&byte, 1).Status, TCommStatus::WouldBlock);
  const TDeviceWait quiet = device_->Wait({}, true, false, 300);
  // Neither flag set means the 300 ms simply ran out: silence is neither data nor an error.
  EXPECT_FALSE(quiet.Readable || quiet.Failed);

  ASSERT_EQ(peer_->Ask("send 3000"), "ok");
  EXPECT_EQ(ReadUpTo(*device_, 3000, 10000), PatternBytes(3000));
  // Nothing more follows the burst.
  EXPECT_EQ(ReadUpTo(*device_, 1, 300), "");
}

TEST_F(WinePort, ReadsAndWritesAreByteExact) {
  // 1 MiB, or 1048576 bytes. PatternByte mixes in the index above its low eight bits, so a lost or
  // doubled 256-byte block changes the comparison.
  constexpr std::size_t Size = 1 << 20;
  ASSERT_EQ(peer_->Ask("send " + std::to_string(Size)), "ok");
  const std::string got = ReadUpTo(*device_, Size, 60000);
  EXPECT_EQ(got.size(), Size);
  // EXPECT_EQ would print both megabyte strings on a mismatch.
  EXPECT_TRUE(got == PatternBytes(Size));

  ASSERT_TRUE(WriteAll(*device_, PatternBytes(Size), 60000));
  // WriteAll returning does not mean the far side has read everything. "expect" answers once the
  // count is reached, or after 2 s without new bytes, and the answer must match in both count and
  // CRC.
  EXPECT_EQ(peer_->Ask("expect " + std::to_string(Size)),
            "ok " + std::to_string(Size) + " " + PatternCrc(Size));
}

TEST_F(WinePort, PurgeDropsQueuedAndReadAheadBytes) {
  // Asks the driver how many bytes it holds. Nothing may call Read or Wait on the device before
  // the first purge, or bytes would leave this queue and the count would not reach 1000.
  auto queued = [this] {
    COMSTAT status{};
    DWORD errors = 0;
    ::ClearCommError(Win32().Handle(), &errors, &status);
    return status.cbInQue;
  };
  ASSERT_EQ(peer_->Ask("send 1000"), "ok");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (queued() < 1000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  ASSERT_EQ(queued(), 1000u);
  device_->Purge(PurgeRxAbort | PurgeRxClear);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(ReadUpTo(*device_, 1, 300), "");

  // Bytes the device has read ahead go too.
  ASSERT_EQ(peer_->Ask("send 500"), "ok");
  ASSERT_TRUE(device_->Wait({}, true, false, 10000).Readable);
  device_->Purge(PurgeRxAbort | PurgeRxClear);
  EXPECT_EQ(ReadUpTo(*device_, 1, 300), "");

  // The line must still work after the purges. Each "send" starts the pattern again, so these
  // bytes are 0, 131, 6, 137, 12, and any leftover from the 500 would show in front of them.
  ASSERT_EQ(peer_->Ask("send 5"), "ok");
  EXPECT_EQ(ReadUpTo(*device_, 5, 10000), PatternBytes(5));
}

TEST_F(WinePort, CloseEventAbandonsAPendingWrite) {
  // From here the peer stops reading the data port, so the buffers in between fill up and a write
  // gets stuck.
  ASSERT_EQ(peer_->Ask("hold"), "ok");
  const std::string load = PatternBytes(4 << 20);
  std::size_t at = 0;
  TIoResult r;
  // Write runs before the bound is checked, so r always holds the latest outcome. The loop should
  // end on WouldBlock, with one write pending; ending on Ok would mean all 4 MiB were taken.
  while ((r = device_->Write(load.data() + at, load.size() - at)).Status == TCommStatus::Ok &&
         at < load.size()) {
    at += r.Count;
  }
  ASSERT_EQ(r.Status, TCommStatus::WouldBlock) << "the far side takes everything";

  auto close = TEvent::Create();
  TEvent* events[] = {close.get()};
  const TDeviceWait stuck = device_->Wait(events, false, true, 300);
  EXPECT_FALSE(stuck.Writable || stuck.Failed) << "the write ended while nobody read";
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // lets the wait begin; not a sync
    close->Set();
  });
  // The write is still stuck, so only the event from the other thread should end this wait before
  // its 20 s. Event is the index into events, hence 0 below.
  const TDeviceWait woke = device_->Wait(events, false, true, 20000);
  // Joined before any ASSERT can return from the test, since destroying a joinable std::thread
  // terminates the program.
  closer.join();
  EXPECT_EQ(woke.Event, 0);
  device_->Purge(PurgeTxAbort | PurgeTxClear);
  device_.reset();  // ends the abandoned write before its buffer goes

  ASSERT_EQ(peer_->Ask("release"), "ok");
  // The full count should never arrive, so the peer answers after its quiet time, 2 s or at most
  // 20 s when nothing came, which is within the 30 s Ask allows.
  const std::string answer = peer_->Ask("expect " + std::to_string(load.size()));
  ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
  // Skips "ok " and stops at the blank before the CRC: "ok 4096 1A2B3C4D" gives 4096. Fewer bytes
  // than were offered shows that the abandoned write did not go on.
  EXPECT_LT(std::stoull(answer.substr(3)), load.size());
}

// The peer closes this far side for good and makes its terminals only at start, so the test can
// pass once per run of the peer.
TEST_F(WinePort, FarSideClosingIsAHangUp) {
  auto line = OpenRaw(ports_.Hangup);
  ASSERT_NE(line, nullptr);
  char byte;
  ASSERT_EQ(line->Read(&byte, 1).Status, TCommStatus::WouldBlock);
  ASSERT_EQ(peer_->Ask("hangup"), "ok");
  const TDeviceWait woke = line->Wait({}, true, false, 10000);
  // A hang-up wakes the wait as Readable, not Failed; the Read that follows is what tells Gone.
  ASSERT_TRUE(woke.Readable);
  const TIoResult r = line->Read(&byte, 1);
  EXPECT_EQ(r.Status, TCommStatus::Gone) << "error " << r.Error;
}

TEST_F(WinePort, ModemLinesAndBreak) {
  std::uint32_t lines = 0;
  // Braced initializers run from left to right, so the calls happen in this order and results[2]
  // is ModemStatus, which decides the skip below.
  const TIoResult results[] = {device_->SetDtr(true), device_->SetRts(false), device_->ModemStatus(lines),
                               device_->SetBreak(true), device_->SetBreak(false)};
  if (RunningUnderWine() && results[2].Status == TCommStatus::Unsupported) {
    // Error 50 must read as "no modem lines", which the component shows as such.
    for (const TIoResult& r : results) {
      EXPECT_TRUE(r.Status == TCommStatus::Unsupported || r.Status == TCommStatus::Ok) << r.Error;
    }
    GTEST_SKIP() << "Wine has no modem lines on a pseudo-terminal (error 50): DTR, RTS, break and the "
                    "input lines of this layer run only on Windows with a real port (the bit mapping is "
                    "tested by table, LineBits.*)";
  }
  for (const TIoResult& r : results) {
    EXPECT_EQ(r.Status, TCommStatus::Ok) << r.Error;
  }
}

TEST_F(WinePort, LineEvents) {
  // The mask comes first, because a wait reports only the events the mask has enabled.
  const TIoResult mask = device_->SetEventMask(ReaderEventMask);
  std::uint32_t events = 0;
  const TIoResult wait = device_->StartEventWait(events);
  if (RunningUnderWine()) {
    // The reader takes Unsupported as "no line events"; anything else would end it.
    EXPECT_TRUE(mask.Status == TCommStatus::Unsupported || wait.Status == TCommStatus::Unsupported)
        << static_cast<int>(mask.Status) << " " << static_cast<int>(wait.Status);
    GTEST_SKIP() << "Wine reports no line events on a pseudo-terminal (error 50): this layer's event wait "
                    "and error read run only on Windows with a real port (the bit mapping is tested by "
                    "table, LineBits.*)";
  }
  EXPECT_EQ(mask.Status, TCommStatus::Ok);
  // WouldBlock means the wait has started and is pending, as no event has come yet.
  EXPECT_EQ(wait.Status, TCommStatus::WouldBlock);
}
