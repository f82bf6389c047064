/*
 * Builds pseudo-random source texts from a fixed table of fragments and records how a
 * TSynGeneralSyn tokenizes a text one line at a time. trickySource draws fragments with a seeded
 * xorshift generator, so the same seed yields the same text. scanLineByLine feeds each line to
 * BeginLine and Advance, and passes the CurrentRange left by one line to RestoreRange before the
 * next, which is how a state such as an open comment carries across lines.
 */
#include "support/source_fragments.h"

namespace testsupport {

namespace {

const char* const kFragments[] = {
    // words of the lists, in any case, and their neighbours
    "PROCESS", "process", "Begin", "eNd", "while", "x", "Y", "z", "c_m7", "all_sound", "M640X480", "true",
    "MODE_INTERPOLATION", "g_animation_speed", "G_ANIMATION_STEP", "complete_restore", "COMPLETE_RESTORED",
    "max_process_timE", "x_y", "_", "nave_1", "jugador_2_3", "abcdefghijklmnopq",
    "an_identifier_far_longer_than_one_block_of_sixty_four_bytes_of_the_bulk_scan_x",
    // numbers
    "0", "12", "360000", "3.45e2", "1..2", "0x1fG", "1x2.5", "2E-3", "7.", "12abc", "$FFg", "$", "#12ab", "#",
    "12345678901234567890", "9.9.9",
    // strings
    "\"abc\"", "\"unterminated", "\"\"\"x\"", "\"a\"\"b\"", "'quoted'", "\"// no comment\"",
    // comments of every style
    "// line comment", "/* open", "*/", "/**/", "/* a */", "(* ansi", "*)", "(.", "{ pas", "}", "; asm",
    // symbols and blanks
    "(", ")", ";", "{", ",", ".", "+", "-", "*", "/", "=", "[", "]", "&", "%", " ", "  ", "\t", "        ",
    "" /* a NUL */, "\x01\x1f", "\x7f",
    // UTF-8, well formed and not
    "\xC3\xB1", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
    // line ends
    "\r\n", "\n", "\r", "\r\r\n", "\n\n",
};

// The fragments, "" as a NUL byte.
std::vector<std::string> fragments()
{
    std::vector<std::string> out;
    for (const char* f : kFragments)
        out.emplace_back(*f ? std::string(f) : std::string(1, '\0'));
    return out;
}

} // namespace

std::string trickySource(std::uint32_t seed, std::size_t size)
{
    // Built once on the first call and shared by later calls.
    static const std::vector<std::string> parts = fragments();
    // The seed is mixed into a constant whose high bits are set, so the 64-bit state is nonzero
    // for every 32-bit seed. A zero state would make the shifts return zero forever.
    std::uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 16);
    };
    std::string text;
    // The loop stops only once the text has reached size, so the result can be longer by up to one
    // fragment and a space.
    while (text.size() < size) {
        text += parts[next() % parts.size()];
        if (next() % 3 == 0)
            text += ' ';
    }
    return text;
}

LineByLine scanLineByLine(TSynGeneralSyn& syn, const std::string& text, unsigned range)
{
    LineByLine out;
    // 0xEE marks bytes that no token covered, so a test can tell them apart from real kinds.
    out.kinds.assign(text.size(), 0xEE);
    syn.RestoreRange(range);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const bool lineEnd = end < text.size();
        if (lineEnd)
            end += text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        syn.BeginLine(text.data() + start, int(end - start), 0);
        while (!syn.AtLineEnd()) {
            // TokenStart counts from the start of the line, so start is added to place the kind at
            // the byte's offset in the whole text.
            for (int i = 0; i < syn.TokenLength(); ++i)
                out.kinds[start + std::size_t(syn.TokenStart() + i)] = std::uint8_t(syn.CurrentTokenKind());
            syn.Advance();
        }
        // Only lines that really end in CR or LF push a range, so a last unterminated line adds
        // none. Its range still shows in endRange.
        if (lineEnd)
            out.rangesAfterLineEnds.push_back(std::uint8_t(syn.CurrentRange()));
        syn.RestoreRange(syn.CurrentRange());
        start = end;
    }
    out.endRange = unsigned(syn.CurrentRange());
    return out;
}

} // namespace testsupport
