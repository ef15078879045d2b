#pragma once
// A timer's "enabled" switch: switching on a running timer keeps its count going instead of restarting it.

class QTimer;

void SetTimerEnabled(QTimer& timer, bool enabled);
