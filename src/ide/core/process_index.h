#pragma once
// The process list kept up to date over a UTF-8 text held elsewhere (an editor's buffer).
//
// The entries are always those processEntries() gives for the text's lines; the index only saves
// work: it keeps the block-comment state after every line, is told where the text changed, and
// rescans from the first changed line until both the lines changed and the state after a line
// match the last scan again. Lines end at CR LF, LF or a lone CR, as in the editor.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>
#include <vector>

class ProcessIndex {
public:
    // The text's bytes, line by line.
    class Source {
    public:
        virtual ~Source() = default;
        virtual int lineCount() const = 0;
        // The bytes of lines [from, to), line ends included; valid until the next call.
        virtual std::string_view lines(int from, int to) const = 0;
    };

    // What one update changed in the entries: from row on, `removed` entries gave way to
    // `inserted`.
    struct Splice {
        int row = 0;
        int removed = 0;
        QStringList inserted;
        bool isEmpty() const { return removed == 0 && inserted.isEmpty(); }
    };

    // The next update scans the whole text.
    void invalidate();
    // Text was inserted on `line` (0-based, as it stands after the change), adding `linesAdded`
    // lines; or deleted there, removing `linesRemoved` lines.
    void textInserted(int line, int linesAdded);
    void textDeleted(int line, int linesRemoved);

    // Brings the entries up to date with the text and tells what changed.
    Splice update(const Source& text);

    const QStringList& entries() const { return entries_; }
    // Number of lines scanned by the last update (for tests of the incremental path).
    int linesScannedLastUpdate() const { return lastScanned_; }

private:
    struct Scan {
        std::vector<int> lines;
        QStringList texts;
    };
    void markDirty(int from, int to);
    Splice fullScan(const Source& text);

    bool valid_ = false;
    int dirtyFrom_ = 0;   // lines [dirtyFrom_, dirtyTo_) changed since the last update
    int dirtyTo_ = 0;
    std::vector<std::uint8_t> outsideAfter_;   // per line: outside a block comment after it
    std::vector<int> entryLines_;               // per entry: its line
    QStringList entries_;
    int lastScanned_ = 0;
};

// Scans `count` lines of UTF-8 bytes starting at `text` (each but possibly the last ending in
// CR LF, LF or CR). For each line calls onLine(outsideAfter, listed, entry) with the state after
// the line and, when it is listed, its entry's bytes; stops early when onLine returns false.
// Returns the number of lines scanned.
template <typename OnLine>
int scanProcessLines(std::string_view text, int count, bool outside, OnLine&& onLine);

#include "ide/core/process_index_scan.h"
