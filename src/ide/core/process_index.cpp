#include "ide/core/process_index.h"

#include <algorithm>

namespace {

QString entryText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

void ProcessIndex::invalidate()
{
    valid_ = false;
}

void ProcessIndex::markDirty(int from, int to)
{
    if (dirtyFrom_ >= dirtyTo_) {
        dirtyFrom_ = from;
        dirtyTo_ = to;
    } else {
        dirtyFrom_ = std::min(dirtyFrom_, from);
        dirtyTo_ = std::max(dirtyTo_, to);
    }
}

void ProcessIndex::textInserted(int line, int linesAdded)
{
    if (!valid_)
        return;
    line = std::clamp(line, 0, int(outsideAfter_.size()));
    // The new lines take fresh slots before `line`'s, so the last of them keeps the state that
    // line ended in, which the unchanged line after it started from.
    if (linesAdded > 0) {
        outsideAfter_.insert(outsideAfter_.begin() + line, std::size_t(linesAdded), 1);
        for (auto it = std::upper_bound(entryLines_.begin(), entryLines_.end(), line); it != entryLines_.end(); ++it)
            *it += linesAdded;
        if (dirtyFrom_ < dirtyTo_ && dirtyTo_ > line)
            dirtyTo_ += linesAdded;
    }
    // The line before may have lost or gained its line end (a CR joined to an LF).
    markDirty(std::max(0, line - 1), line + linesAdded + 1);
}

void ProcessIndex::textDeleted(int line, int linesRemoved)
{
    if (!valid_ || outsideAfter_.empty()) {
        valid_ = false;
        return;
    }
    line = std::clamp(line, 0, int(outsideAfter_.size()) - 1);
    if (linesRemoved > 0) {
        const int last = std::min(line + linesRemoved, int(outsideAfter_.size()) - 1);
        linesRemoved = last - line;
        // Lines line+1 .. last joined line: their entries wait on line for its rescan; the
        // state after the joined line is the one the last of them ended in.
        outsideAfter_.erase(outsideAfter_.begin() + line, outsideAfter_.begin() + last);
        for (auto it = std::upper_bound(entryLines_.begin(), entryLines_.end(), line); it != entryLines_.end(); ++it)
            *it = *it <= last ? line : *it - linesRemoved;
        if (dirtyFrom_ < dirtyTo_) {
            if (dirtyTo_ > last + 1)
                dirtyTo_ -= linesRemoved;
            else if (dirtyTo_ > line + 1)
                dirtyTo_ = line + 1;
            dirtyFrom_ = std::min(dirtyFrom_, line);
        }
    }
    markDirty(std::max(0, line - 1), line + 1);
}

ProcessIndex::Splice ProcessIndex::fullScan(const Source& text)
{
    const int count = text.lineCount();
    outsideAfter_.assign(std::size_t(count), 1);
    std::vector<int> lines;
    QStringList texts;
    int line = 0;
    std::uint8_t* state = outsideAfter_.data();
    scanProcessLines(text.lines(0, count), count, true, [&](bool outside, bool listed, std::string_view entry) {
        state[line] = outside;
        if (listed) {
            lines.push_back(line);
            texts.push_back(entryText(entry));
        }
        ++line;
        return true;
    });
    lastScanned_ = line;
    Splice s;
    s.removed = int(entries_.size());
    s.inserted = texts;
    entryLines_ = std::move(lines);
    entries_ = std::move(texts);
    valid_ = true;
    dirtyFrom_ = dirtyTo_ = 0;
    return s;
}

ProcessIndex::Splice ProcessIndex::update(const Source& text)
{
    lastScanned_ = 0;
    const int count = text.lineCount();
    if (!valid_ || int(outsideAfter_.size()) != count)
        return fullScan(text);
    if (dirtyFrom_ >= dirtyTo_)
        return {};
    const int from = std::min(dirtyFrom_, count - 1);
    const int dirtyTo = std::min(dirtyTo_, count);
    dirtyFrom_ = dirtyTo_ = 0;

    // Rescan from the first changed line in growing chunks until a line at or past the last
    // changed one ends in the state it ended in before.
    std::vector<int> lines;
    QStringList texts;
    int line = from;
    bool outside = from == 0 || outsideAfter_[std::size_t(from - 1)];
    bool settled = false;
    int chunk = std::max(dirtyTo - from, 64);
    while (line < count && !settled) {
        const int to = int(std::min<long long>(count, (long long)line + chunk));
        scanProcessLines(text.lines(line, to), to - line, outside,
                         [&](bool after, bool listed, std::string_view entry) {
                             const bool before = outsideAfter_[std::size_t(line)];
                             outsideAfter_[std::size_t(line)] = after;
                             outside = after;
                             if (listed) {
                                 lines.push_back(line);
                                 texts.push_back(entryText(entry));
                             }
                             if (line >= dirtyTo - 1 && before == after) {
                                 settled = true;
                                 return false;
                             }
                             ++line;
                             return true;
                         });
        chunk = chunk < (1 << 24) ? chunk * 2 : chunk;
    }
    const int last = settled ? line : count - 1;
    lastScanned_ = last - from + 1;

    // The entries of lines from..last give way to the new ones; equal ends are kept.
    int row = int(std::lower_bound(entryLines_.begin(), entryLines_.end(), from) - entryLines_.begin());
    int rowEnd = int(std::upper_bound(entryLines_.begin(), entryLines_.end(), last) - entryLines_.begin());
    int head = 0;
    int tail = 0;
    const int n = int(lines.size());
    while (head < n && row + head < rowEnd && entryLines_[std::size_t(row + head)] == lines[std::size_t(head)]
           && entries_[row + head] == texts[head])
        ++head;
    while (tail < n - head && rowEnd - tail > row + head
           && entryLines_[std::size_t(rowEnd - 1 - tail)] == lines[std::size_t(n - 1 - tail)]
           && entries_[rowEnd - 1 - tail] == texts[n - 1 - tail])
        ++tail;
    Splice s;
    s.row = row + head;
    s.removed = rowEnd - tail - s.row;
    s.inserted = texts.mid(head, n - head - tail);
    entryLines_.erase(entryLines_.begin() + s.row, entryLines_.begin() + s.row + s.removed);
    entryLines_.insert(entryLines_.begin() + s.row, lines.begin() + head, lines.end() - tail);
    // One move of the entries behind the splice, then the new texts in place.
    const int added = int(s.inserted.size());
    if (added > s.removed)
        entries_.insert(s.row + s.removed, added - s.removed, QString());
    else if (added < s.removed)
        entries_.remove(s.row + added, s.removed - added);
    std::copy(s.inserted.cbegin(), s.inserted.cend(), entries_.begin() + s.row);
    return s;
}
