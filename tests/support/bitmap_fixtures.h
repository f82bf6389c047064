#pragma once
// Windows bitmap files of chosen shapes.
#include <QByteArray>

namespace testsupport {

// An uncompressed bitmap file (rows bottom-up) of the size and depth given, with a palette of
// 2^bits entries up to 8 bits; palette and pixels follow a pattern seeded by seed.
QByteArray bitmapFile(int width, int height, int bits, int seed = 1);

} // namespace testsupport
