// A thread the system refuses to start: OpenPort raises its message and leaves the port closed.
#include "CommFixture.h"

namespace {

struct TStartCase {
  const char* name;
  int refused;  // which start is refused: 1 the reader, 2 the writer
  const char* message;
};

class CommThreadStart : public CommFixture, public testing::WithParamInterface<TStartCase> {};

TEST_P(CommThreadStart, RefusedThreadLeavesThePortClosedAndFree) {
  int starts = 0;
  comm.SetThreadStarter([&](QThread& thread, QThread::Priority priority) {
    if (++starts == GetParam().refused) {
      return false;
    }
    thread.start(priority);
    return true;
  });
  try {
    comm.OpenPort();
    FAIL() << "opened";
  } catch (const ECommsError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
  EXPECT_EQ(starts, GetParam().refused);
  EXPECT_FALSE(comm.IsOpen());
  EXPECT_FALSE(comm.SendBytes("x", 1));
  EXPECT_EQ(comm.SetDtr(true), TCommStatus::InvalidHandle);

  // Nothing is held: another component opens the device and works.
  TComm other;
  other.SetCommName(pty.SlavePath());
  other.OpenPort();
  ASSERT_TRUE(other.SendBytes("ok", 2));
  EXPECT_EQ(pty.Read(2), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommThreadStart,
                         testing::Values(TStartCase{"reader", 1, "Unable to create read thread"},
                                         TStartCase{"writer", 2, "Unable to create write thread"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
