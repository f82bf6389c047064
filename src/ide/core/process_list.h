#pragma once
// The process list: the "process" declarations of a source text, and the line an entry leads to.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string_view>

// Entries for the lines of a text, in line order. A line is listed when it holds "process" (any
// ASCII letter case, also inside a longer word) and either a "//" after it or no "//" at all
// while the scan is outside a block comment; a line holding "/*" counts as inside, a line holding
// "*/" without "/*" as outside. The entry is the trimmed line from the 2nd character after
// "process" on.
QStringList processEntries(const QStringList& lines);

// The first line (0-based) whose text from its 9th character on equals the entry, ASCII letters
// compared without regard to case; lines are taken as they stand. Nothing when no line matches.
std::optional<int> processEntryLine(const QStringList& lines, const QString& entry);

// The same rule over UTF-8 bytes held in two pieces, head then tail (an editor's buffer on either
// side of its gap), read in place: the byte offset of the matching line's start. Lines end at
// CR LF, LF or a lone CR; the first 8 characters are counted as the lines above count them
// (UTF-16 units).
std::optional<std::size_t> processEntryOffset(std::string_view head, std::string_view tail,
                                              const QString& entry);
