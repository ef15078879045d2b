// A running tavrel-vdev shows up in the window's port list and is gone from it once the device ends,
// whether it ends cleanly or is killed.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PortList.h"
#include "VdevProcess.h"

namespace {

QStringList SystemList() {
  QStringList items;
  ListSerialPorts(items);
  return items;
}

TEST(VdevPortList, ShowsARunningDeviceAndDropsItWhenItEnds) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  const QString folder = runtime.path() + QStringLiteral("/tavrel");
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal);
    TVdevProcess vdev({});
    ASSERT_TRUE(vdev.Started());
    EXPECT_TRUE(SystemList().contains(vdev.Link()));
    vdev.Stop(signal);
    EXPECT_FALSE(SystemList().contains(vdev.Link()));
    // Nothing is left behind for the next device, killed or not.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
  }
}

}  // namespace
