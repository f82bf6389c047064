/*
 * decodeText reads bytes as UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise, and
 * records its choice in DecodedText.encoding. encodeText with that encoding must give back the
 * same bytes exactly. The tests cover every byte value, valid UTF-8 edge cases including byte
 * order marks and sequences that cross 8- and 64-byte boundaries, invalid sequences, and text that
 * Windows-1252 cannot hold. For such text fitsWindows1252 is false, encodingForNewText picks
 * UTF-8, and encoding as Windows-1252 throws platform::Error.
 */
#include "platform/core/error.h"
#include "platform/core/text_codec.h"

#include <gtest/gtest.h>

#include <vector>

using platform::TextEncoding;

namespace {

// Compared as spaced hex strings, so a failure shows which byte differs.
std::string hex(const QByteArray& b) { return b.toHex(' ').toStdString(); }

// The code point Windows-1252 gives each byte of 0x80..0x9F (undefined bytes keep their own).
constexpr char16_t kHighTable[32] = {
    u'€', 0x81, u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š', u'‹', u'Œ', 0x8D, u'Ž', 0x8F,
    0x90, u'‘', u'’', u'“', u'”', u'•', u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', 0x9D, u'ž', u'Ÿ',
};

} // namespace

TEST(TextCodec, EveryByteRoundTripsThroughWindows1252)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // 0xFF never occurs in UTF-8, so the pair is read as Windows-1252.
        const QByteArray bytes = QByteArray("\xFF") + char(b);
        const platform::DecodedText d = platform::decodeText(bytes);
        ASSERT_EQ(d.encoding, TextEncoding::Windows1252);
        // Windows-1252 gives one UTF-16 unit per byte, so two bytes always decode to two units.
        ASSERT_EQ(d.text.size(), 2);
        // Outside 0x80..0x9F each byte keeps its own code point: byte 0x41 expects U+0041 and byte
        // 0xE9 expects U+00E9.
        const char16_t expected = b >= 0x80 && b < 0xA0 ? kHighTable[b - 0x80] : char16_t(b);
        EXPECT_EQ(d.text[1].unicode(), expected);
        EXPECT_EQ(platform::encodeText(d.text, d.encoding), bytes);
    }

    // The buffer holding every byte value is not valid UTF-8: byte 0x80 follows the ASCII byte
    // 0x7F with no lead byte. So the whole buffer must be read as Windows-1252 and come back
    // unchanged.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const platform::DecodedText d = platform::decodeText(all);
    EXPECT_EQ(d.encoding, TextEncoding::Windows1252);
    EXPECT_TRUE(platform::fitsWindows1252(d.text));
    EXPECT_EQ(platform::encodeText(d.text, d.encoding), all);
}

TEST(TextCodec, ValidUtf8StaysUtf8ByteForByte)
{
    // The last two cases place a multi-byte sequence across a boundary: seven ASCII bytes put the
    // two-byte sequence at offsets 7 and 8, and 63 'a' bytes put the three-byte one at offsets 63
    // to 65.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"ascii", QByteArray("[config]\r\nruta_tarqo=/x/\r\n")},
        {"two-byte", QByteArray("tama\xC3\xB1o")},
        {"three-byte", QByteArray("\xE2\x82\xAC 5")},
        {"four-byte", QByteArray("\xF0\x9F\x98\x80")},
        {"highest code point", QByteArray("\xF4\x8F\xBF\xBF")},
        {"non-character", QByteArray("\xEF\xBF\xBF\xEF\xB7\x90")},
        {"NUL", QByteArray("a\0b", 3)},
        {"byte order mark", QByteArray("\xEF\xBB\xBF[s]")},
        {"two byte order marks", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx")},
        {"multi-byte across the 8-byte step", QByteArray("1234567\xC3\xB1" "89abcdef\xE2\x82\xAC")},
        {"multi-byte across the 64-byte step", QByteArray(63, 'a') + "\xE2\x82\xAC" + QByteArray(70, 'b') + "\xC3\xB1"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::isValidUtf8(bytes.constData(), bytes.size()));
        const platform::DecodedText d = platform::decodeText(bytes);
        EXPECT_EQ(d.encoding, TextEncoding::Utf8);
        EXPECT_EQ(hex(platform::encodeText(d.text, d.encoding)), hex(bytes));
    }
    // A leading byte order mark is kept in the text as U+FEFF rather than dropped, which is what
    // lets the bytes round-trip exactly.
    EXPECT_EQ(platform::decodeText(QByteArray("\xEF\xBB\xBFx")).text, QStringLiteral(u"\uFEFFx"));
}

TEST(TextCodec, InvalidUtf8IsReadAsWindows1252)
{
    // The step cases put the bad byte at offset 8, at offset 7, after 64 ASCII bytes, and at
    // offset 127, the last byte of a 128-byte buffer.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"lone continuation", QByteArray("a\x80")},
        {"overlong two-byte", QByteArray("\xC0\x80")},
        {"overlong three-byte", QByteArray("\xE0\x80\x80")},
        {"overlong four-byte", QByteArray("\xF0\x80\x80\x80")},
        {"surrogate", QByteArray("\xED\xA0\x80")},
        {"above U+10FFFF", QByteArray("\xF4\x90\x80\x80")},
        {"five-byte lead", QByteArray("\xF8\x88\x80\x80\x80")},
        {"truncated at the end", QByteArray("abc\xE2\x82")},
        {"lead then ASCII", QByteArray("\xC3(")},
        {"Windows-1252 letter", QByteArray("tama\xF1o_panel_logs")},
        {"bad byte just past the 8-byte step", QByteArray("12345678\xE9")},
        {"bad byte at the 8-byte step", QByteArray("1234567\xE9")},
        {"bad byte after 64 ASCII bytes", QByteArray(64, 'a') + "\xE9" + QByteArray(64, 'b')},
        {"bad byte at the end of 127 ASCII bytes", QByteArray(127, 'a') + "\xE9"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::isValidUtf8(bytes.constData(), bytes.size()));
        const platform::DecodedText d = platform::decodeText(bytes);
        EXPECT_EQ(d.encoding, TextEncoding::Windows1252);
        EXPECT_EQ(hex(platform::encodeText(d.text, d.encoding)), hex(bytes));
    }
}

TEST(TextCodec, Windows1252RefusesWhatItCannotHold)
{
    // Each text holds a character with no Windows-1252 byte; U+0080 has none because byte 0x80
    // decodes to the euro sign.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"CJK", QStringLiteral(u"ruta \u4E2D")},
        {"U+0080 (0x80 means the euro sign)", QString(QChar(0x80))},
        {"surrogate pair", QStringLiteral(u"\U0001F600")},
        {"Cyrillic", QStringLiteral(u"\u0416")},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::fitsWindows1252(text));
        EXPECT_EQ(platform::encodingForNewText(text), TextEncoding::Utf8);
        EXPECT_THROW(platform::encodeText(text, TextEncoding::Windows1252), platform::Error);
        EXPECT_EQ(platform::encodeText(text, TextEncoding::Utf8), text.toUtf8());
    }
    // When every character fits, new text gets Windows-1252: here both ñ and the euro sign have
    // single bytes.
    EXPECT_EQ(platform::encodingForNewText(QStringLiteral(u"tamaño_panel_logs €")),
              TextEncoding::Windows1252);
    EXPECT_EQ(platform::encodeText(QStringLiteral(u"tamaño"), TextEncoding::Windows1252),
              QByteArray("tama\xF1o"));
}
