#pragma once

#include <QByteArray>

// Characters (code points) among the first `end` bytes of UTF-8 text: every byte but the
// continuation bytes.
inline long codePoints(const QByteArray& bytes, long end)
{
    long n = 0;
    for (long i = 0; i < end && i < bytes.size(); ++i)
        n += (static_cast<unsigned char>(bytes.at(i)) & 0xC0) != 0x80;
    return n;
}
