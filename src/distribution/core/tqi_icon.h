#pragma once
// The icon inside the interpreter tqi.exe of version 0.73 (503808 bytes): a 32 x 32 image of 24
// bits per pixel, 3240 bytes at file position 495856, replaced by the image of a 3262-byte icon
// file that holds one such image at offset 22.
#include <QByteArray>

namespace distribution {

inline constexpr qint64 kTqiSize = 503808;
inline constexpr qint64 kTqiIconAt = 495856;
inline constexpr qint64 kTqiIconLength = 3240;
inline constexpr qint64 kTqiIconFileSize = 3262;
inline constexpr qint64 kIconFileImageAt = 22;

// The interpreter can take the icon: 503808 bytes, "MZ" first, and the bitmap information header
// of a 32 x 32 image of 24 bits per pixel at the icon's position.
bool isPatchableInterpreter(const QByteArray& tqi);

// The icon file holds exactly one 32 x 32 image of 24 bits per pixel, 3240 bytes at offset 22,
// and nothing else: 3262 bytes.
bool isPatchIcon(const QByteArray& ico);

// The interpreter with its icon image replaced by the icon file's; both must pass the tests above.
QByteArray patchedInterpreter(const QByteArray& tqi, const QByteArray& ico);

} // namespace distribution
