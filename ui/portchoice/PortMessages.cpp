#include "PortMessages.h"

#include <cerrno>
#include <cstring>

namespace {

QString SystemText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

QString PortLostLine(const QString& stamp, const QString& port, int error) {
  return stamp + QStringLiteral(" 断开】 串口 ") + port + QStringLiteral(" 已断开：") + HangupReason(error);
}

QString PortBackLine(const QString& stamp, const QString& port) {
  return stamp + QStringLiteral(" 重连】 串口 ") + port + QStringLiteral(" 已重新打开");
}

QString HangupReason(int error) {
  switch (error) {
    case 0:
    case EIO:
    case ENXIO:
    case ENODEV:
    case EPIPE:
      return QStringLiteral("设备已拔出或已关闭");
    default:
      return QStringLiteral("读写失败（%1）").arg(SystemText(error));
  }
}

QString OpenFailureReason(int error, const QString& missingGroup) {
  switch (error) {
    case 0:
      return {};
    case EACCES:
    case EPERM:
      if (!missingGroup.isEmpty()) {
        return QStringLiteral("权限不足：请把用户加入 %1 组，然后重新登录").arg(missingGroup);
      }
      return QStringLiteral("权限不足（%1）").arg(SystemText(error));
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return QStringLiteral("设备不存在（%1）").arg(SystemText(error));
    case EBUSY:
    case EWOULDBLOCK:
      return QStringLiteral("串口正被其他程序使用（%1）").arg(SystemText(error));
    default:
      return SystemText(error);
  }
}

QString BaudRefusedReason(std::uint32_t rate) {
  return QStringLiteral("串口驱动不支持波特率 %1：请换一个它支持的波特率（如 115200）再打开").arg(rate);
}
