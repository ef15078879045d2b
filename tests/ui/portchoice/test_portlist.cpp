// The port list over a system tree built in a temporary folder: which tty devices count as ports, the
// by-id names, the running virtual devices, the order, and what happens when nothing can be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PortList.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace
// beside QString and not in the anonymous one below. With it a failed comparison prints the paths
// as quoted text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace {

// The items the list holds before it is read. They lie outside the temporary tree, so one that
// survives a successful reading would show up in the comparisons.
const QStringList kDesignItems = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};

// The test's system tree, as paths the test works with.
struct TTree {
  // SetUp fills these by position, so their order must match the braces there.
  QString ttyClass, devices, byId, virtualPorts;
  TPortSources Sources() const {
    return {NativePath(ttyClass), NativePath(devices), NativePath(byId), NativePath(virtualPorts)};
  }
};

class PortListTest : public testing::Test {
 protected:
  // Only the class and device folders are made here. The by-id and virtual port folders are left
  // to the tests that need them, so the others also cover their absence.
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    sources_ = {Path("sys/class/tty"), Path("dev"), Path("dev/serial/by-id"), Path("run/tavrel")};
    QDir().mkpath(sources_.ttyClass);
    QDir().mkpath(sources_.devices);
  }

  QString Path(const QString& relative) const { return root_.path() + '/' + relative; }

  // A class entry; `device` gives it the link real hardware has, `type` a type file.
  void AddTty(const QString& name, bool device, const QByteArray& type = {}) {
    const QString entry = sources_.ttyClass + '/' + name;
    QDir().mkpath(entry);
    if (device) {
      // The link needs a target that exists, and the temporary root serves as one.
      ASSERT_TRUE(QFile::link(root_.path(), entry + QStringLiteral("/device")));
    }
    if (!type.isEmpty()) {
      QFile file(entry + QStringLiteral("/type"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(type);
    }
  }

  // The items are taken by value, so each call starts from the full design list and leaves the
  // shared constant alone.
  QStringList List(QStringList items = kDesignItems) const {
    ListSerialPorts(sources_.Sources(), items);
    return items;
  }

  QString Dev(const QString& name) const { return sources_.devices + '/' + name; }

  QTemporaryDir root_;
  TTree sources_;
};

TEST_F(PortListTest, ListsHardwareTtysSortedAsTextIgnoringCase) {
  AddTty("ttyUSB2", true);
  AddTty("ttyUSB10", true);
  AddTty("ttymxc0", true);
  AddTty("ttyACM0", true);
  AddTty("ttyS0", true, "4\n");
  AddTty("ttyS1", true, "0\n");  // no UART behind it
  AddTty("ttyS2", true, "0\n");
  AddTty("ttyS10", true, "1\n");
  AddTty("tty0", false);  // a console
  AddTty("ptmx", false);
  AddTty("rfcomm!0", true);
  // Entries without a device link and those of type 0 are gone. Ignoring case puts ttymxc0 between
  // ttyACM0 and ttyS0, and comparing as text puts ttyUSB10 before ttyUSB2. The "!" of a class name
  // becomes "/" in the path, so rfcomm!0 is listed as rfcomm/0. No device nodes exist in this
  // tree: the class entries alone decide.
  EXPECT_EQ(List(), (QStringList{Dev("rfcomm/0"), Dev("ttyACM0"), Dev("ttymxc0"), Dev("ttyS0"), Dev("ttyS10"),
                                 Dev("ttyUSB10"), Dev("ttyUSB2")}));
}

TEST_F(PortListTest, AddsTheByIdNamesThatLeadToADevice) {
  AddTty("ttyUSB0", true);
  QDir().mkpath(sources_.byId);
  // An empty file stands in for the device node, so that the first link below resolves. Nothing
  // makes ttyUSB9, so the second link dangles and must be left out.
  QFile(Dev("ttyUSB0")).open(QIODevice::WriteOnly);
  const QString adapter = sources_.byId + QStringLiteral("/usb-FTDI_FT232R_A1B2-if00-port0");
  ASSERT_TRUE(QFile::link(Dev("ttyUSB0"), adapter));
  ASSERT_TRUE(QFile::link(Dev("ttyUSB9"), sources_.byId + QStringLiteral("/usb-unplugged-if00")));
  EXPECT_EQ(List(),
            (QStringList{adapter, Dev("ttyUSB0")}));  // .../dev/serial/... sorts before .../dev/tty...
}

TEST_F(PortListTest, ListsLiveVirtualDevicesAndRemovesTheLeftoversOfDeadOnes) {
  AddTty("ttyS0", true, "4\n");
  ASSERT_TRUE(QDir().mkpath(sources_.virtualPorts));
  // The folder must be writable by its owner alone to be read at all, so the mode is set outright
  // instead of being left to the umask.
  QFile::setPermissions(sources_.virtualPorts, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString live = sources_.virtualPorts + QStringLiteral("/vtty1");
  const QString dead = sources_.virtualPorts + QStringLiteral("/vtty0");
  for (const QString& link : {live, dead}) {
    // Both links lead to a node that exists, which leaves the lock as the one difference between
    // the live and the dead device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
    QFile(link + QStringLiteral(".lock")).open(QIODevice::WriteOnly);
  }
  // A running device holds its lock; the dead one's lock is free.
  const int held =
      ::open(QFile::encodeName(live + QStringLiteral(".lock")).constData(), O_RDONLY | O_CLOEXEC);
  // An flock belongs to the open file description, so it also blocks a second opening of the file
  // within this same process. That lets the test play the running device.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  EXPECT_EQ(List(), (QStringList{Dev("ttyS0"), live}));
  // exists() follows links and is false for a dangling one, so isSymLink() is needed to prove that
  // the link itself was removed.
  EXPECT_FALSE(QFileInfo::exists(dead) || QFileInfo(dead).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(dead + QStringLiteral(".lock")));

  ::close(held);
  // Closing the descriptor released the lock, so the device that was live a moment ago now counts
  // as dead.
  EXPECT_EQ(List(), QStringList{Dev("ttyS0")});
}

TEST_F(PortListTest, IgnoresAVirtualPortFolderOthersCouldWriteTo) {
  ASSERT_TRUE(QDir().mkpath(sources_.virtualPorts));
  const QString link = sources_.virtualPorts + QStringLiteral("/vtty0");
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
  const int held = ::open(QFile::encodeName(link + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The lock is held to the end of the test, so the device counts as running throughout and only
  // the folder can be the reason for leaving it out.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

  QFile::setPermissions(sources_.virtualPorts,
                        owner | QFile::WriteOther | QFile::ReadOther | QFile::ExeOther);
  EXPECT_EQ(List(), QStringList{});
  QFile::setPermissions(sources_.virtualPorts, owner);
  // The same link is listed once the mode is back, which shows that the mode was what kept it out.
  EXPECT_EQ(List(), QStringList{link});
  // A link planted where the folder should be is not followed.
  const QString planted = Path("run/planted");
  // The target is the folder just accepted, so a refusal here can only come from the link in its
  // place.
  ASSERT_TRUE(QFile::link(sources_.virtualPorts, planted));
  TTree redirected = sources_;
  redirected.virtualPorts = planted;
  QStringList items;
  ListSerialPorts(redirected.Sources(), items);
  EXPECT_EQ(items, QStringList{});
  ::close(held);
}

TEST_F(PortListTest, KeepsTheItemsWhenTheListCannotBeRead) {
  sources_.ttyClass = Path("no/such/class");
  // A class folder that is missing leaves the given items as they were, unlike one that is
  // readable but holds no port, which empties the list in the next test.
  EXPECT_EQ(List(), kDesignItems);
}

TEST_F(PortListTest, AnEmptyListStaysEmpty) {
  AddTty("tty0", false);
  AddTty("ttyS0", true, "0\n");
  EXPECT_EQ(List(), QStringList{});
}

}  // namespace
