/*
 * Keeps a short list of network port names in the preferences and puts a failed opening's error
 * code into words for the user. The stored list is filtered whenever it is read, and both adding a
 * name and extending a port list start from that reading, so malformed, repeated or surplus
 * entries drop out there.
 */
#include "NetPorts.h"

#include <QCoreApplication>
#include <cerrno>
#include <optional>

#include "Preferences.h"
#include "SystemError.h"
#include "net/NetAddress.h"

namespace {

const QString kNetPortsKey = QStringLiteral("ports/network");

QString SystemText(int error) {
  return QString::fromStdString(SystemErrorText(error));
}

}  // namespace

bool IsNetworkPort(const QString& name) {
  return IsNetworkPortName(name.toStdString());
}

QStringList RememberedNetPorts() {
  QStringList kept;
  for (const QString& name : Remembered(kNetPortsKey, QStringList())) {
    if (IsNetworkPort(name) && !kept.contains(name) && kept.size() < kRememberedNetPortsMax) {
      kept.append(name);
    }
  }
  return kept;
}

// Newest first: with A, B, C stored, using C again gives C, A, B. Beyond the limit the name unused
// for longest falls off.
void RememberNetPort(const QString& name) {
  QStringList kept = RememberedNetPorts();
  kept.removeAll(name);
  kept.prepend(name);
  while (kept.size() > kRememberedNetPortsMax) {
    kept.removeLast();
  }
  Remember(kNetPortsKey, kept);
}

void AppendNetPorts(QStringList& ports) {
  for (const QString& name : RememberedNetPorts()) {
    if (!ports.contains(name)) {
      ports.append(name);
    }
  }
}

// Expects an errno value; 0 gives an empty text. Codes without a wording of their own get the
// system's text, as does EINVAL when the address itself parses, since its format is then not to
// blame.
QString NetOpenFailureReason(int error, const QString& name) {
  const std::optional<TNetAddress> address = ParseNetAddress(name.toStdString());
  const QString host = address ? QString::fromStdString(address->Host) : QString();
  const QString port = address ? QString::fromStdString(address->Port) : QString();
  switch (error) {
    case 0:
      return {};
    case EINVAL:
      if (!address) {
        return QCoreApplication::translate(
            "NetPorts", "网络地址格式有误：请写成 tcp://主机:端口、udp://主机:端口 或 rfc2217://主机:端口");
      }
      break;
    case ENXIO:
      // The resolver found no address for the name; the system's words for that would say "no such device".
      return QCoreApplication::translate("NetPorts",
                                         "找不到主机 %1：请检查地址中的主机名是否写对（名称无法解析）")
          .arg(host);
    case ECONNREFUSED:
      return QCoreApplication::translate(
                 "NetPorts", "%1 拒绝了连接：请确认该主机的端口 %2 上有服务（如 ser2net）在监听（%3）")
          .arg(host, port, SystemText(error));
    case ETIMEDOUT:
      return QCoreApplication::translate("NetPorts", "主机 %1 没有应答：请检查地址、网络和防火墙（%2）")
          .arg(host, SystemText(error));
    case ENETUNREACH:
    case EHOSTUNREACH:
      return QCoreApplication::translate("NetPorts", "无法到达主机 %1：请检查网络连接（%2）")
          .arg(host, SystemText(error));
    default:
      break;
  }
  return SystemText(error);
}
