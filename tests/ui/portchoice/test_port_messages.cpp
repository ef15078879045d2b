// What the window says about a port: the reasons, by tables, and how a two-line open failure is shown.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "Application.h"
#include "PortMessages.h"

namespace {

// Expected texts are built from strerror at run time rather than written out, because the wording
// of an errno depends on the C library and its locale.
QString SystemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

TEST(PortMessages, OpenFailureReasons) {
  // The group decides the permission rows: EACCES or EPERM with a group name gives the advice to
  // join it, while EACCES with an empty group falls back to the system text in full-width
  // brackets. EISDIR has no wording of its own and gives the bare system text. Error 0 gives an
  // empty reason even though a group is named.
  const struct {
    int error;
    QString group;
    QString reason;
  } cases[] = {
      {EACCES, QStringLiteral("dialout"), QStringLiteral("权限不足：请把用户加入 dialout 组，然后重新登录")},
      {EPERM, QStringLiteral("uucp"), QStringLiteral("权限不足：请把用户加入 uucp 组，然后重新登录")},
      {EACCES, QString(), QStringLiteral("权限不足（") + SystemText(EACCES) + u'）'},
      {ENOENT, QString(), QStringLiteral("设备不存在（") + SystemText(ENOENT) + u'）'},
      {EBUSY, QString(), QStringLiteral("串口正被其他程序使用（") + SystemText(EBUSY) + u'）'},
      {EWOULDBLOCK, QString(), QStringLiteral("串口正被其他程序使用（") + SystemText(EWOULDBLOCK) + u'）'},
      {EISDIR, QString(), SystemText(EISDIR)},
      {0, QStringLiteral("dialout"), QString()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenFailureReason(c.error, c.group), c.reason) << c.error;
  }
}

TEST(PortMessages, LostAndBackLines) {
  // The stamp has an opening bracket and no closing one; the line functions add the word and the
  // closing bracket after it.
  const QString stamp = QStringLiteral("【2018-08-08 14:05:09");
  EXPECT_EQ(PortLostLine(stamp, QStringLiteral("/dev/ttyUSB0"), EIO),
            QStringLiteral("【2018-08-08 14:05:09 断开】 串口 /dev/ttyUSB0 已断开：设备已拔出或已关闭"));
  // Error 0 must read the same as EIO, as a device that is gone; ENOMEM below is reported as a
  // read or write failure instead.
  EXPECT_EQ(PortLostLine(stamp, QStringLiteral("/dev/ttyUSB0"), 0),
            QStringLiteral("【2018-08-08 14:05:09 断开】 串口 /dev/ttyUSB0 已断开：设备已拔出或已关闭"));
  EXPECT_EQ(HangupReason(ENOMEM), QStringLiteral("读写失败（") + SystemText(ENOMEM) + u'）');
  EXPECT_EQ(PortBackLine(stamp, QStringLiteral("/dev/ttyUSB1")),
            QStringLiteral("【2018-08-08 14:05:09 重连】 串口 /dev/ttyUSB1 已重新打开"));
}

TEST(PortMessages, TheFullStopGoesAfterTheFirstLineOnly) {
  EXPECT_EQ(ExceptionMessageText(
                QStringLiteral("Error opening serial port\n权限不足：请把用户加入 dialout 组，然后重新登录")),
            QStringLiteral("Error opening serial port.\n权限不足：请把用户加入 dialout 组，然后重新登录"));
  EXPECT_EQ(ExceptionMessageText(QStringLiteral("Error opening serial port")),
            QStringLiteral("Error opening serial port."));
  // A first line that already ends in a space gets no full stop, so the text comes back unchanged.
  EXPECT_EQ(ExceptionMessageText(QStringLiteral("File handle is not a comm handle \nx")),
            QStringLiteral("File handle is not a comm handle \nx"));
}

}  // namespace
