#include "PortMessages.h"

#include "SystemError.h"

namespace {

QString SystemText(int error) {
  return QString::fromStdString(SystemErrorText(error));
}

}  // namespace

QString PortLostLine(const QString& stamp, const QString& port, int error) {
  return stamp + QStringLiteral(" 断开】 串口 ") + port + QStringLiteral(" 已断开：") + HangupReason(error);
}

QString PortBackLine(const QString& stamp, const QString& port) {
  return stamp + QStringLiteral(" 重连】 串口 ") + port + QStringLiteral(" 已重新打开");
}

QString HangupReason(int error) {
  switch (SystemErrorKind(error)) {
    case TSystemErrorKind::None:
    case TSystemErrorKind::NoDevice:
    case TSystemErrorKind::Io:
      return QStringLiteral("设备已拔出或已关闭");
    case TSystemErrorKind::NoAccess:
    case TSystemErrorKind::Busy:
    case TSystemErrorKind::Other:
      break;
  }
  return QStringLiteral("读写失败（%1）").arg(SystemText(error));
}

QString OpenFailureReason(int error, const QString& missingGroup) {
  switch (SystemErrorKind(error)) {
    case TSystemErrorKind::None:
      return {};
    case TSystemErrorKind::NoAccess:
      if (!missingGroup.isEmpty()) {
        return QStringLiteral("权限不足：请把用户加入 %1 组，然后重新登录").arg(missingGroup);
      }
      return QStringLiteral("权限不足（%1）").arg(SystemText(error));
    case TSystemErrorKind::NoDevice:
      return QStringLiteral("设备不存在（%1）").arg(SystemText(error));
    case TSystemErrorKind::Busy:
      return QStringLiteral("串口正被其他程序使用（%1）").arg(SystemText(error));
    case TSystemErrorKind::Io:
    case TSystemErrorKind::Other:
      break;
  }
  return SystemText(error);
}

QString BaudRefusedReason(std::uint32_t rate) {
  return QStringLiteral("串口驱动不支持波特率 %1：请换一个它支持的波特率（如 115200）再打开").arg(rate);
}
