#pragma once
// What the next start takes over from this one: the port last opened with its line settings, the window's
// place and size, and the auto-clean tick. The window is built in its first-run state and only then given
// these (TFrmMain::RestoreLastSession, called by the program, not by the window itself), so that a
// window made without it, as the tests make it, always starts as on a first run.

#include <QByteArray>
#include <QString>
#include <optional>

struct TLastLine {
  QString port;  // the path opened
  QString baud;  // as the baud box showed it
  int parity = 0;
  int dataBits = 3;
  int stopBits = 0;
};

void RememberLine(const TLastLine& line);
// Nothing before the first opening.
std::optional<TLastLine> RememberedLine();

// QWidget::saveGeometry's bytes.
void RememberGeometry(const QByteArray& geometry);
QByteArray RememberedGeometry();

void RememberAutoClean(bool on);
std::optional<bool> RememberedAutoClean();
