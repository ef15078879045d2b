// Opening and closing: the exact failures, exclusive use, and a component that can open again.
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "CommFixture.h"

namespace {

// Opens and closes ports on a pseudo-terminal and on paths that are not serial ports, checking the
// exact error texts and who holds the device. OpenError tries a name on a component of its own and
// turns the outcome into text: the exception's message, or "opened" if nothing was thrown. That
// component is destroyed on return, so a successful probe does not keep the port, and later tests
// use it to ask whether a port is held or free.
std::string OpenError(const QString& name) {
  TComm comm;
  comm.SetCommName(name);
  try {
    comm.OpenPort();
  } catch (const ECommsError& e) {
    EXPECT_FALSE(comm.IsOpen());
    return e.what();
  }
  return "opened";
}

TEST(CommOpen, FailuresGiveTheirMessages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("plain file");
  // The temporary QFile closes at the end of the statement, leaving an empty file behind.
  QFile(file).open(QIODevice::WriteOnly);
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

  // The messages tell apart how far opening got: a missing path, an empty name and a directory
  // fail to open, a plain file and a fifo are refused as no comm handle, and /dev/null gets a
  // different error again.
  const struct {
    QString name;
    std::string message;
  } cases[] = {
      {dir.filePath("missing"), "Error opening serial port"},
      {QString(), "Error opening serial port"},
      {dir.path(), "Error opening serial port"},
      {file, "File handle is not a comm handle "},
      {fifo, "File handle is not a comm handle "},
      {"/dev/null", "Cannot setup comm buffer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenError(c.name), c.message) << c.name.toStdString();
  }
}

using CommLifecycle = CommFixture;

TEST_F(CommLifecycle, SecondComponentCannotOpenAHeldPort) {
  comm.OpenPort();
  EXPECT_EQ(OpenError(pty.SlavePath()), "Error opening serial port");
  comm.ClosePort();
  // The same probe now succeeds, so the failure above came from comm holding the port and not from
  // the name.
  EXPECT_EQ(OpenError(pty.SlavePath()), "opened");
}

TEST_F(CommLifecycle, OpeningTwiceKeepsTheFirstOpening) {
  comm.OpenPort();
  try {
    comm.OpenPort();
    ADD_FAILURE() << "second OpenPort succeeded";
  } catch (const ECommsError& e) {
    EXPECT_STREQ(e.what(), "This serial port already opened");
  }
  EXPECT_TRUE(comm.IsOpen());
  ASSERT_TRUE(pty.Write("still here"));
  ASSERT_TRUE(Receive(10));
  EXPECT_EQ(received, "still here");
}

TEST_F(CommLifecycle, ClosingTwiceIsHarmlessAndReopeningWorks) {
  // Closing a port that was never opened must do no harm either.
  comm.ClosePort();
  comm.OpenPort();
  comm.ClosePort();
  comm.ClosePort();
  EXPECT_FALSE(comm.IsOpen());
  comm.OpenPort();
  ASSERT_TRUE(comm.SendBytes("again", 5));
  EXPECT_EQ(pty.Read(5), "again");
  ASSERT_TRUE(pty.Write("back"));
  ASSERT_TRUE(Receive(4));
  EXPECT_EQ(received, "back");
}

TEST_F(CommLifecycle, DestroyingAnOpenComponentClosesThePort) {
  {
    TComm other;
    other.SetCommName(pty.SlavePath());
    other.OpenPort();
  }
  EXPECT_EQ(OpenError(pty.SlavePath()), "opened");
}

TEST_F(CommLifecycle, FarSideClosingGivesOneHangupAndThePortStaysOpen) {
  comm.OpenPort();
  ASSERT_TRUE(pty.Write("last words"));
  ASSERT_TRUE(Receive(10));
  pty.CloseMaster();
  ASSERT_TRUE(WaitFor([&] { return hangups > 0; }));
  EXPECT_TRUE(comm.IsOpen());
  comm.ClosePort();
  // Handles whatever is still queued after closing, so that a second hangup would be counted
  // before the check for exactly one.
  QCoreApplication::processEvents();
  EXPECT_EQ(hangups, 1);
  EXPECT_EQ(received, "last words");
}

}  // namespace
