#include "distribution/core/tqi_icon.h"

#include "distribution/core/icon_file.h"

#include <QtEndian>

namespace distribution {
namespace {

// A 40-byte bitmap information header of an uncompressed 32 x 32 icon image of 24 bits per pixel
// (its height counting the mask) starts at the offset.
bool is24BitIconImage(const QByteArray& b, qint64 at)
{
    if (at < 0 || at > b.size() - kTqiIconLength)
        return false;
    const char* p = b.constData() + at;
    return qFromLittleEndian<quint32>(p) == 40 && qFromLittleEndian<qint32>(p + 4) == 32
        && qFromLittleEndian<qint32>(p + 8) == 64 && qFromLittleEndian<quint16>(p + 12) == 1
        && qFromLittleEndian<quint16>(p + 14) == 24 && qFromLittleEndian<quint32>(p + 16) == 0;
}

} // namespace

bool isPatchableInterpreter(const QByteArray& tqi)
{
    return tqi.size() == kTqiSize && tqi.startsWith("MZ") && is24BitIconImage(tqi, kTqiIconAt);
}

bool isPatchIcon(const QByteArray& ico)
{
    const IconFileInfo info = readIconFile(ico);
    return ico.size() == kTqiIconFileSize && info.valid && info.imageCount == 1
        && info.imageOffset == kIconFileImageAt && info.imageSize == kTqiIconLength
        && is24BitIconImage(ico, kIconFileImageAt);
}

QByteArray patchedInterpreter(const QByteArray& tqi, const QByteArray& ico)
{
    Q_ASSERT(isPatchableInterpreter(tqi) && isPatchIcon(ico));
    QByteArray out = tqi;
    out.replace(kTqiIconAt, kTqiIconLength, ico.constData() + kIconFileImageAt, kTqiIconLength);
    return out;
}

} // namespace distribution
