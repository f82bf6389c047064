#pragma once
// Finding the bracket that matches another: "(" ")", "[" "]" and "{" "}", counting nesting of the
// same pair and skipping brackets that are not code (inside comments and strings).
#include <functional>

// text: the document's bytes; isCode(pos): whether the byte at pos is code (the highlighter's
// symbol and other styles). The bracket at pos is matched, or when there is none the one just
// before pos. Gives the position of the matching bracket, or -1.
long matchingBracket(const char* text, long length, long pos, const std::function<bool(long)>& isCode);
