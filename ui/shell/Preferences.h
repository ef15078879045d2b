#pragma once
// Choices made in the menus and the status bar, kept across runs in the user's configuration folder
// ($XDG_CONFIG_HOME/tavrel/tavrel.conf). Of the main window's own controls only the last session's port,
// line and auto-clean tick are kept (LastSession.h), and given back by the program, not by the window.

#include <QString>
#include <QVariant>

// The stored value of key, or fallback when there is none or it cannot be read as fallback's type.
QVariant Remembered(const QString& key, const QVariant& fallback);
// Kept at once for the readers in this program; written to the file soon after, on a thread of its own, and
// at the latest when the application object goes.
void Remember(const QString& key, const QVariant& value);
// Waits until every value remembered so far is in the file (for a reader outside this program).
void FlushRemembered();

template <class T>
T Remembered(const QString& key, const T& fallback) {
  const QVariant value = Remembered(key, QVariant::fromValue(fallback));
  return value.value<T>();
}
