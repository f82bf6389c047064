#pragma once
// The attributes of the highlighter: a named colour and font style per kind of token, and the
// small bit sets in which its styles and settings are held.
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

// A set of the values 0 .. count-1 of an enumeration, held in one byte: bit n for the value n.
template <class Enum, int count>
class EnumSet {
    static_assert(count > 0 && count <= 8);

public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<Enum> values)
    {
        for (Enum v : values)
            bits_ |= std::uint8_t(1u << v);
    }
    // The set of the bits; bits above the enumeration's values are dropped.
    static constexpr EnumSet fromBits(std::uint8_t bits)
    {
        EnumSet s;
        s.bits_ = bits & std::uint8_t((1u << count) - 1);
        return s;
    }
    constexpr std::uint8_t bits() const { return bits_; }
    constexpr bool contains(Enum v) const { return (bits_ >> v) & 1u; }
    constexpr bool empty() const { return bits_ == 0; }
    friend constexpr bool operator==(EnumSet, EnumSet) = default;

private:
    std::uint8_t bits_ = 0;
};

// A colour: red in the lowest byte, then green, then blue, top byte 0.
using TColor = std::int32_t;
constexpr TColor clNone = 0x1FFFFFFF;   // no colour of its own
constexpr TColor clBlack = 0x000000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;

constexpr int colorRed(TColor c) { return c & 0xFF; }
constexpr int colorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int colorBlue(TColor c) { return (c >> 16) & 0xFF; }
constexpr TColor makeColor(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

enum TFontStyle : std::uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };

// Bit 0 bold, 1 italic, 2 underline, 3 strike-out.
using TFontStyles = EnumSet<TFontStyle, 4>;

// A named colour and font style with which the editor draws a kind of token.
class TSynHighlighterAttributes {
public:
    explicit TSynHighlighterAttributes(QString name) : name_(std::move(name)) {}
    TSynHighlighterAttributes(const TSynHighlighterAttributes&) = delete;
    TSynHighlighterAttributes& operator=(const TSynHighlighterAttributes&) = delete;

    const QString& Name() const { return name_; }

    TColor Foreground() const { return foreground_; }
    TColor Background() const { return background_; }
    TFontStyles Style() const { return style_; }
    // Each setter announces a change when the value differs from the current one.
    void setForeground(TColor color);
    void setBackground(TColor color);
    void setStyle(TFontStyles style);

    // The values recorded as defaults at construction of the highlighter.
    TColor defaultForeground() const { return defaultForeground_; }
    TColor defaultBackground() const { return defaultBackground_; }
    TFontStyles defaultStyle() const { return defaultStyle_; }
    void InternalSaveDefaultValues();

    // Called after every change; the highlighter connects it to its change announcement.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void changed();

    QString name_;
    TColor foreground_ = clNone;
    TColor background_ = clNone;
    TFontStyles style_;
    TColor defaultForeground_ = clNone;
    TColor defaultBackground_ = clNone;
    TFontStyles defaultStyle_;
    std::function<void()> onChange_;
};
