#pragma once
// The whole-program benchmark's scenarios, each on the real main window (offscreen); each prints its rows
// of the results table.

#include <QByteArray>
#include <QtGlobal>

class TFrmMain;

// The virtual device floods the window's port with `megabytes` of text or binary, in text or hex display,
// with automatic clearing on or off; `variant` names what else was set up (", capture to file").
void RunFlood(TFrmMain& window, qint64 megabytes, bool hex, bool autoClean, const QByteArray& variant = {});
// Memory across a long flood with automatic clearing on, against the figure with the port open and idle.
void RunSoak(TFrmMain& window, qint64 megabytes);
// Appending `lines` received lines with automatic clearing off: the last tenth's speed against the first.
void RunAppend(TFrmMain& window, qint64 lines);
// A megabyte of text, and one of hex text, sent from the send box: time until the far side has it all.
void RunSend(TFrmMain& window, qint64 megabytes);
// A large send file, text and binary, loaded into the send box.
void RunLoad(TFrmMain& window, qint64 megabytes);
