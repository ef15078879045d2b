#pragma once
// The port state lamps beside the switch, drawn rather than shipped so they stay sharp at any scale.

#include <QImage>

inline constexpr int kLampSize = 32;

// A lamp on a transparent ground: a disc in a white ring with a black outline. Unlit the disc is black;
// lit it is red and eight short red rays shine around the ring.
QImage DrawLamp(bool lit);
