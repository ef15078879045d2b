/*
 * Maps the last session's values to fixed keys in the preferences store and reads them back, with
 * absence reported as nullopt or an empty byte array.
 */
#include "LastSession.h"

#include <QVariant>

#include "Preferences.h"

namespace {

const QString kPort = QStringLiteral("last/port");
const QString kBaud = QStringLiteral("last/baud");
const QString kParity = QStringLiteral("last/parity");
const QString kDataBits = QStringLiteral("last/dataBits");
const QString kStopBits = QStringLiteral("last/stopBits");
const QString kGeometry = QStringLiteral("last/geometry");
const QString kAutoClean = QStringLiteral("last/autoClean");

}  // namespace

void RememberLine(const TLastLine& line) {
  Remember(kPort, line.port);
  Remember(kBaud, line.baud);
  Remember(kParity, line.parity);
  Remember(kDataBits, line.dataBits);
  Remember(kStopBits, line.stopBits);
}

std::optional<TLastLine> RememberedLine() {
  const QString port = Remembered(kPort, QString());
  // The port decides whether there is a line to restore: without one the other stored values are
  // ignored.
  if (port.isEmpty()) {
    return std::nullopt;
  }
  // Parity, data bits and stop bits fall back to the struct's defaults (0, 3, 0); a missing baud
  // stays empty.
  const TLastLine first;
  return TLastLine{port, Remembered(kBaud, QString()), Remembered(kParity, first.parity),
                   Remembered(kDataBits, first.dataBits), Remembered(kStopBits, first.stopBits)};
}

void RememberGeometry(const QByteArray& geometry) {
  Remember(kGeometry, geometry);
}

QByteArray RememberedGeometry() {
  return Remembered(kGeometry, QByteArray());
}

void RememberAutoClean(bool on) {
  Remember(kAutoClean, on);
}

std::optional<bool> RememberedAutoClean() {
  // An invalid fallback keeps a tick that was never stored apart from a stored false.
  const QVariant value = Remembered(kAutoClean, QVariant());
  if (!value.isValid()) {
    return std::nullopt;
  }
  return value.toBool();
}
