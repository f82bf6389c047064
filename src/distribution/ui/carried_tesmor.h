#pragma once
// The Tesmor image that Kestrune carries and writes out as the head of every setup program.
#include <QByteArray>

// The whole stamped Tesmor executable, byte for byte.
const QByteArray& carriedTesmor();
// Its icon image (32 x 32, 16 colours, 744 bytes).
QByteArray carriedTesmorIcon();
