#pragma once
// Source texts for the highlighter's tests: random runs of the fragments that tell its scans
// apart (words of every list in any case, words of 16 bytes and longer, numbers of every form,
// strings, comments of every style, blanks, NULs, UTF-8 and broken UTF-8, every line end), and
// the tokens of a text as the editor scans it line by line.
#include "ide/core/syn_general.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// About `size` bytes of fragments, the same for the same seed.
std::string trickySource(std::uint32_t seed, std::size_t size);

// Each byte's token kind and the range after each line end, from BeginLine and Advance over the
// text's lines (CR LF, LF or CR ends a line) from the given range, the range kept from line to line.
struct LineByLine {
    std::vector<std::uint8_t> kinds;
    std::vector<std::uint8_t> rangesAfterLineEnds;
    unsigned endRange = 0;
};
LineByLine scanLineByLine(TSynGeneralSyn& syn, const std::string& text, unsigned range);

} // namespace testsupport
