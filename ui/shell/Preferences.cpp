#include "Preferences.h"

#include <QSettings>

namespace {

// A fresh object each time: Qt shares the parsed file between them, and another instance of the program
// that changed it is seen at the next read.
QSettings Store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tavrel"),
                   QStringLiteral("tavrel"));
}

}  // namespace

QVariant Remembered(const QString& key, const QVariant& fallback) {
  const QVariant value = Store().value(key);
  if (!value.isValid() || !fallback.isValid()) {
    return value.isValid() ? value : fallback;
  }
  QVariant converted = value;
  return converted.convert(fallback.metaType()) ? converted : fallback;
}

void Remember(const QString& key, const QVariant& value) {
  Store().setValue(key, value);
}
