/*
 * Finds a bracket's partner by stepping from it toward the partner's side. Repeats of the same
 * bracket count as nesting, and bytes that isCode rejects are ignored.
 */
#include "ide/core/bracket_match.h"

namespace {

// The partner of a bracket and the direction to look for it (0: not a bracket).
int partner(char c, char& other)
{
    switch (c) {
    case '(': other = ')'; return 1;
    case '[': other = ']'; return 1;
    case '{': other = '}'; return 1;
    case ')': other = '('; return -1;
    case ']': other = '['; return -1;
    case '}': other = '{'; return -1;
    default: return 0;
    }
}

long matchFrom(const char* text, long length, long pos, const std::function<bool(long)>& isCode)
{
    char other = 0;
    const char self = text[pos];
    const int step = partner(self, other);
    if (!step || !isCode(pos))
        return -1;
    int depth = 0;
    // Openers step forward and closers step backward. A partner found at depth 0 is the answer.
    // From "(" at 0 in "(a(b))", the "(" at 2 raises depth to 1, the ")" at 4 lowers it to 0, and
    // the ")" at 5 is returned.
    for (long p = pos + step; p >= 0 && p < length; p += step) {
        const char c = text[p];
        if (c != self && c != other)
            continue;
        if (!isCode(p))
            continue;
        if (c == self) {
            ++depth;
        } else if (depth == 0) {
            return p;
        } else {
            --depth;
        }
    }
    return -1;
}

} // namespace

long matchingBracket(const char* text, long length, long pos, const std::function<bool(long)>& isCode)
{
    char other;
    if (pos >= 0 && pos < length && partner(text[pos], other) && isCode(pos))
        return matchFrom(text, length, pos, isCode);
    // When pos holds no code bracket, the byte before it is tried. pos equal to length is allowed,
    // so a caret at the end of the text still matches.
    if (pos > 0 && pos <= length)
        return matchFrom(text, length, pos - 1, isCode);
    return -1;
}
