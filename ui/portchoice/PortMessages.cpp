/*
 * Turns platform error codes into the sentences shown to the user. A code is first sorted into a
 * kind by SystemErrorKind, and the kind picks the sentence; the system's own text is added where
 * it says more than the sentence does.
 */
#include "PortMessages.h"

#include <QCoreApplication>

#include "SystemError.h"

namespace {

QString SystemText(int error) {
  return QString::fromStdString(SystemErrorText(error));
}

}  // namespace

// Only the closing bracket is added here, so `stamp` has to bring the opening one with it.
QString PortLostLine(const QString& stamp, const QString& port, int error) {
  return stamp + QCoreApplication::translate("PortMessages", " 断开】 串口 ") + port +
         QCoreApplication::translate("PortMessages", " 已断开：") + HangupReason(error);
}

QString PortBackLine(const QString& stamp, const QString& port) {
  return stamp + QCoreApplication::translate("PortMessages", " 重连】 串口 ") + port +
         QCoreApplication::translate("PortMessages", " 已重新打开");
}

QString HangupReason(int error) {
  switch (SystemErrorKind(error)) {
    // A hangup that comes without a code is told as an unplugged device, the same as a missing
    // device or an I/O error.
    case TSystemErrorKind::None:
    case TSystemErrorKind::NoDevice:
    case TSystemErrorKind::Io:
      return QCoreApplication::translate("PortMessages", "设备已拔出或已关闭");
    case TSystemErrorKind::NoAccess:
    case TSystemErrorKind::Busy:
    case TSystemErrorKind::Other:
      break;
  }
  return QCoreApplication::translate("PortMessages", "读写失败（%1）").arg(SystemText(error));
}

QString OpenFailureReason(int error, const QString& missingGroup) {
  // Each kind is named and there is no default, so a compiler that checks enum switches can point
  // here when a kind is added.
  switch (SystemErrorKind(error)) {
    case TSystemErrorKind::None:
      return {};
    case TSystemErrorKind::NoAccess:
      if (!missingGroup.isEmpty()) {
        return QCoreApplication::translate("PortMessages", "权限不足：请把用户加入 %1 组，然后重新登录")
            .arg(missingGroup);
      }
      return QCoreApplication::translate("PortMessages", "权限不足（%1）").arg(SystemText(error));
    case TSystemErrorKind::NoDevice:
      return QCoreApplication::translate("PortMessages", "设备不存在（%1）").arg(SystemText(error));
    case TSystemErrorKind::Busy:
      return QCoreApplication::translate("PortMessages", "串口正被其他程序使用（%1）").arg(SystemText(error));
    case TSystemErrorKind::Io:
    case TSystemErrorKind::Other:
      break;
  }
  return SystemText(error);
}

QString BaudRefusedReason(std::uint32_t rate) {
  return QCoreApplication::translate("PortMessages",
                                     "串口驱动不支持波特率 %1：请换一个它支持的波特率（如 115200）再打开")
      .arg(rate);
}
