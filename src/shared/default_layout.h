#pragma once
// The layout object as Tesmor is built with it: untouched slots (placeholders and blanks), its
// default picture (an evening landscape) and its default icon (a box with an arrow), made at
// compile time so that the object is constant-initialised in its own section.
#include "shared/setup_layout.h"

#include <array>

namespace setup {

using LayoutBytes = std::array<unsigned char, kLayoutSize>;

namespace detail {

constexpr void put16(LayoutBytes& b, int at, unsigned v)
{
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

constexpr void put32(LayoutBytes& b, int at, unsigned v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

constexpr int absDiff(int a, int b) { return a > b ? a - b : b - a; }

// Palette: 0..127 sky from night blue to a warm horizon, 128..191 hills, 192..223 meadow,
// 224..255 the sun.
constexpr void paletteEntry(int i, int& r, int& g, int& bl)
{
    if (i < 128) {
        r = 18 + i * 232 / 127;
        g = 22 + i * 150 / 127;
        bl = 78 + i * 20 / 127;
    } else if (i < 192) {
        const int k = i - 128;
        r = 46 + k;
        g = 30 + k / 2;
        bl = 74 + k;
    } else if (i < 224) {
        const int k = i - 192;
        r = 20 + k * 2;
        g = 70 + k * 3;
        bl = 34 + k;
    } else {
        const int k = i - 224;
        r = 255;
        g = 200 + k;
        bl = 90 + k * 3;
    }
}

constexpr unsigned char picturePixel(int x, int y)
{
    // Sun low over the hills.
    const int dx = x - 74, dy = y - 168;
    if (dx * dx + dy * dy <= 17 * 17)
        return static_cast<unsigned char>(224 + (dx * dx + dy * dy) / 10);
    // Far hills and near hills, two triangle waves.
    const int far = 176 + absDiff((x * 3 + 40) % 90, 45) / 2;
    const int nearHill = 206 + absDiff((x * 2 + 10) % 110, 55) / 3;
    if (y >= 236)
        return static_cast<unsigned char>(192 + ((y - 236) * 31) / 53);
    if (y >= nearHill)
        return static_cast<unsigned char>(150 + (y - nearHill) / 2);
    if (y >= far)
        return static_cast<unsigned char>(170 + (y - far) / 3);
    return static_cast<unsigned char>((y * 127) / 236);
}

// 16-colour icon: 0 black, 1 dark brown, 2 brown, 3 light brown, 4 green, 5 light green.
constexpr int iconPixel(int x, int y)   // -1: transparent
{
    if (y >= 15 && y <= 29 && x >= 4 && x <= 27) {
        if (y == 15 || y == 29 || x == 4 || x == 27)
            return 1;
        if (y == 19)
            return 3;
        return 2;
    }
    // Arrow into the box: shaft and head.
    if (x >= 13 && x <= 18 && y >= 1 && y <= 10)
        return x == 13 ? 5 : 4;
    if (y >= 10 && y <= 17) {
        const int half = 17 - y;
        if (x >= 15 - half && x <= 16 + half)
            return 4;
    }
    return -1;
}

inline constexpr unsigned char kIconPalette[16][3] = {
    {0, 0, 0}, {70, 40, 20}, {150, 95, 45}, {205, 160, 100}, {40, 150, 60}, {120, 220, 120},
};

} // namespace detail

// Use it in a constant initialisation (constinit, static constexpr): a call at run time leaves
// the optimiser tens of thousands of stores to work through, about a minute per file.
constexpr LayoutBytes makeDefaultLayout()
{
    using namespace detail;
    LayoutBytes b{};
    for (int i = 0; i < kMagicSize; ++i)
        b[i] = static_cast<unsigned char>(kLayoutMagic[i]);
    for (int s = 0; s < kSlotCount; ++s) {
        const SlotSpec& spec = kSlots[s];
        const int at = slotOffset(static_cast<Slot>(s));
        put32(b, at - 8, 0xFFFFFFFFu);
        put32(b, at - 4, static_cast<unsigned>(spec.width));
        int i = 0;
        for (; spec.placeholder[i] != 0; ++i)
            b[at + i] = static_cast<unsigned char>(spec.placeholder[i]);
        for (; i < spec.width; ++i)
            b[at + i] = ' ';
        b[at + spec.width] = 0;
    }

    const int pic = kPictureOffset;
    put32(b, pic - 4, kPictureSize);
    b[pic] = 'B';
    b[pic + 1] = 'M';
    put32(b, pic + 2, kPictureSize);
    put32(b, pic + 10, kPicturePixels);
    const int info = pic + kPictureFileHeader;
    put32(b, info, 40);
    put32(b, info + 4, kPictureWidth);
    put32(b, info + 8, kPictureHeight);
    put16(b, info + 12, 1);
    put16(b, info + 14, 8);
    put32(b, info + 20, kPictureWidth * kPictureHeight);
    put32(b, info + 24, 2834);
    put32(b, info + 28, 2834);
    put32(b, info + 32, 256);
    put32(b, info + 36, 256);
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, bl = 0;
        paletteEntry(i, r, g, bl);
        b[info + 40 + i * 4] = static_cast<unsigned char>(bl);
        b[info + 40 + i * 4 + 1] = static_cast<unsigned char>(g);
        b[info + 40 + i * 4 + 2] = static_cast<unsigned char>(r);
    }
    for (int row = 0; row < kPictureHeight; ++row) {
        const int y = kPictureHeight - 1 - row;
        for (int x = 0; x < kPictureWidth; ++x)
            b[pic + kPicturePixels + row * kPictureWidth + x] = picturePixel(x, y);
    }

    const int ico = kIconOffset;
    put32(b, ico, 40);
    put32(b, ico + 4, 32);
    put32(b, ico + 8, 64);
    put16(b, ico + 12, 1);
    put16(b, ico + 14, 4);
    put32(b, ico + 20, 512);
    for (int i = 0; i < 16; ++i) {
        b[ico + 40 + i * 4] = kIconPalette[i][2];
        b[ico + 40 + i * 4 + 1] = kIconPalette[i][1];
        b[ico + 40 + i * 4 + 2] = kIconPalette[i][0];
    }
    const int colour = ico + 40 + 64;
    const int mask = colour + 512;
    for (int row = 0; row < 32; ++row) {
        const int y = 31 - row;
        for (int x = 0; x < 32; ++x) {
            const int p = iconPixel(x, y);
            if (p < 0) {
                b[mask + row * 4 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
                continue;
            }
            b[colour + row * 16 + x / 2] |= static_cast<unsigned char>(x % 2 ? p : p << 4);
        }
    }
    return b;
}

} // namespace setup
