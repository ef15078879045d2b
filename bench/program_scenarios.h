#pragma once
// The whole-program benchmark's scenarios, each on the real main window (offscreen); each prints its rows
// of the results table.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TFrmMain;
enum class TEncoding;

// The virtual device floods the window's port with `megabytes` of text or binary, in text or hex display,
// with automatic clearing on or off; `variant` names what else was set up (", capture to file").
void RunFlood(TFrmMain& window, qint64 megabytes, bool hex, bool autoClean, const QByteArray& variant = {});
// A flood of `pattern` (random, chinese, gbk) in text display read in `encoding`, with automatic clearing
// on; its speed against `textMbps`, the plain-text figure of the same run (0: none given).
void RunFloodEncoded(TFrmMain& window, qint64 megabytes, const QString& pattern, TEncoding encoding,
                     double textMbps);
// The text flood through a loopback TCP port (socat serving the virtual device), against `textMbps`, the
// plain-text figure of the same run (0: none given).
void RunFloodTcp(TFrmMain& window, qint64 megabytes, double textMbps);
// Memory across a long flood with automatic clearing on or off (the area's cap then bounds it), against
// the figure with the port open and idle.
void RunSoak(TFrmMain& window, qint64 megabytes, bool autoClean = true);
// Appending `lines` received lines with automatic clearing off: the last tenth's speed against the first.
void RunAppend(TFrmMain& window, qint64 lines);
// Finding the one match among `lines` received lines (auto-clean off) through 工具 → 查找, both ways and
// in both cases; counting matches; a frame with a match marked in every row.
void RunFind(TFrmMain& window, qint64 lines);
// Resizing the window and changing the area's font with `lines` received lines kept (auto-clean off, up to
// the cap); a paragraph of 20 million characters painted.
void RunResize(TFrmMain& window, qint64 lines);
// A megabyte of text, and one of hex text, sent from the send box: time until the far side has it all.
void RunSend(TFrmMain& window, qint64 megabytes);
// A large send file, text and binary, loaded into the send box.
void RunLoad(TFrmMain& window, qint64 megabytes);
// The plot window open while 1,000 lines a second with 8 values each arrive for `seconds`.
void RunPlot(TFrmMain& window, qint64 seconds);
// `megabytes` of log-like text and `seq 1 1000000` in the log view and then the terminal view: the
// terminal view's rate against the log view's, and its longest UI stall.
void RunFloodTerminal(TFrmMain& window, qint64 megabytes);
// Frames of 8 bytes every 2-4 ms for `seconds` with a 1 ms frame gap: how many reach the window alone.
void RunPacedFrames(TFrmMain& window, qint64 seconds);
