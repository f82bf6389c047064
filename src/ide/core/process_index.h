#pragma once
// The process list kept up to date over a UTF-8 text held elsewhere (an editor's buffer).
//
// The entries are always those processEntries() gives for the text's lines; the index only saves
// work. What a line holds ("/*", "*/", a declaration and its entry) does not depend on the lines
// around it, so each line is classified once, when it changes. Whether a declaration is listed
// depends only on the nearest line above it that opens or closes a block comment: a comment
// opened at the top of a large text drops the declarations below it without reading their bytes
// again, and their entries are kept for when it goes. Lines end at CR LF, LF or a lone CR, as in
// the editor.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <string>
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
    // `inserted` ones (read them with entry()).
    struct Splice {
        int row = 0;
        int removed = 0;
        int inserted = 0;
        bool isEmpty() const { return removed == 0 && inserted == 0; }
    };

    // The next update scans the whole text.
    void invalidate();
    // Text was inserted on `line` (0-based, as it stands after the change), adding `linesAdded`
    // lines; or deleted there, removing `linesRemoved` lines.
    void textInserted(int line, int linesAdded);
    void textDeleted(int line, int linesRemoved);

    // Brings the entries up to date with the text and tells what changed.
    Splice update(const Source& text);

    int count() const { return int(listed_.size()); }
    // Entry `row` (0 <= row < count()), decoded from its bytes.
    QString entry(int row) const;
    QStringList entries() const;
    // Number of lines whose bytes the last update read (for tests of the incremental path).
    int linesScannedLastUpdate() const { return lastScanned_; }

private:
    // Where an entry's UTF-8 bytes lie in pool_.
    struct Span {
        std::size_t at = 0;
        std::size_t size = 0;
    };

    void markDirty(int from, int to);
    Splice fullScan(const Source& text);
    void classify(const Source& text, int from, int to, std::vector<int>& toggles, std::vector<int>& lines,
                  std::vector<Span>& spans);
    std::string_view bytesOf(const Span& span) const { return std::string_view(pool_).substr(span.at, span.size); }
    void compactPool();
    bool outsideAfter(int line) const;
    void listRange(int from, int to, bool outside, std::vector<int>& out) const;

    bool valid_ = false;
    int dirtyFrom_ = 0;   // lines [dirtyFrom_, dirtyTo_) changed since the last update
    int dirtyTo_ = 0;
    std::vector<std::uint8_t> kinds_;   // per line: what it holds (process_scan::Kind bits)
    std::vector<int> togglers_;         // lines that open or close a block comment, ascending
    std::vector<int> declarations_;     // lines holding a declaration, ascending
    std::vector<Span> spans_;           // the entry of each of declarations_, in pool_
    std::string pool_;                  // entries' bytes; those of replaced entries until compacted
    std::size_t poolGarbage_ = 0;       // bytes of pool_ no span refers to
    std::vector<int> listed_;           // per entry: its line
    int lastScanned_ = 0;
};

// Scans `count` lines of UTF-8 bytes starting at `text` (each but possibly the last ending in
// CR LF, LF or CR; lines past the end of the text are empty). For each line that holds something
// calls onLine(line, kind, entry), in order, with its 0-based number, what it holds
// (process_scan::Kind bits) and, when it holds a declaration, its entry's bytes; the other lines
// hold nothing. Returns the number of lines scanned.
template <typename OnLine>
int scanProcessLines(std::string_view text, int count, OnLine&& onLine);

#include "ide/core/process_index_scan.h"
