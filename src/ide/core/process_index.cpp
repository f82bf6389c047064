#include "ide/core/process_index.h"

#include <algorithm>
#include <numeric>

namespace {

using namespace process_scan;

constexpr unsigned kToggles = kOpens | kCloses;
constexpr unsigned kDeclares = kListedAlways | kListedOutside;

QString entryText(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Adds delta to every line of a sorted vector from `from` on.
void shiftFrom(std::vector<int>& lines, int from, int delta)
{
    for (auto it = std::lower_bound(lines.begin(), lines.end(), from); it != lines.end(); ++it)
        *it += delta;
}

} // namespace

void ProcessIndex::invalidate()
{
    valid_ = false;
}

QString ProcessIndex::entry(int row) const
{
    return entryText(bytesOf(spans_[std::size_t(listed_[std::size_t(row)])]));
}

QStringList ProcessIndex::entries() const
{
    QStringList out;
    out.reserve(count());
    for (int i : listed_)
        out << entryText(bytesOf(spans_[std::size_t(i)]));
    return out;
}

// Drops the bytes of replaced entries once they outweigh the live ones.
void ProcessIndex::compactPool()
{
    constexpr std::size_t kSlack = 64 * 1024;
    if (poolGarbage_ <= kSlack || poolGarbage_ <= pool_.size() - poolGarbage_)
        return;
    std::string pool;
    pool.reserve(pool_.size() - poolGarbage_);
    for (Span& span : spans_) {
        const std::size_t at = pool.size();
        pool.append(bytesOf(span));
        span.at = at;
    }
    pool_.swap(pool);
    poolGarbage_ = 0;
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

// Between updates the lines keep what they held at the last one, so that the states they give
// one after another are still the states the unchanged lines saw; only their numbers move. The
// entries keep their texts until the update replaces them.
void ProcessIndex::textInserted(int line, int linesAdded)
{
    if (!valid_)
        return;
    line = std::clamp(line, 0, int(kinds_.size()));
    // The new lines take fresh slots before `line`'s, so the last of them holds what that line
    // held, ahead of the unchanged line after it.
    if (linesAdded > 0) {
        kinds_.insert(kinds_.begin() + line, std::size_t(linesAdded), 0);
        shiftFrom(togglers_, line, linesAdded);
        shiftFrom(declarations_, line, linesAdded);
        if (dirtyFrom_ < dirtyTo_ && dirtyTo_ > line)
            dirtyTo_ += linesAdded;
    }
    // The line before may have lost or gained its line end (a CR joined to an LF).
    markDirty(std::max(0, line - 1), line + linesAdded + 1);
}

void ProcessIndex::textDeleted(int line, int linesRemoved)
{
    if (!valid_ || kinds_.empty()) {
        valid_ = false;
        return;
    }
    line = std::clamp(line, 0, int(kinds_.size()) - 1);
    if (linesRemoved > 0) {
        const int last = std::min(line + linesRemoved, int(kinds_.size()) - 1);
        linesRemoved = last - line;
        // Lines line+1 .. last joined line: one slot holds what they did to the block-comment
        // state (the last opener or closer among them); their declarations wait on line.
        const auto a = std::lower_bound(togglers_.begin(), togglers_.end(), line);
        const auto b = std::upper_bound(a, togglers_.end(), last);
        const unsigned toggles = a != b ? kinds_[std::size_t(*(b - 1))] & kToggles : 0;
        kinds_[std::size_t(line)] = std::uint8_t((kinds_[std::size_t(line)] & ~kToggles) | toggles);
        kinds_.erase(kinds_.begin() + line + 1, kinds_.begin() + last + 1);
        const auto rest = togglers_.erase(a, b);
        const auto after = togglers_.insert(rest, toggles ? 1 : 0, line) + (toggles ? 1 : 0);
        for (auto it = after; it != togglers_.end(); ++it)
            *it -= linesRemoved;
        for (auto it = std::upper_bound(declarations_.begin(), declarations_.end(), line); it != declarations_.end(); ++it)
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

bool ProcessIndex::outsideAfter(int line) const
{
    const auto it = std::upper_bound(togglers_.begin(), togglers_.end(), line);
    return it == togglers_.begin() || !(kinds_[std::size_t(*(it - 1))] & kOpens);
}

// The declarations of lines [from, to) that are listed when the scan is `outside` before from,
// as indexes into declarations_.
void ProcessIndex::listRange(int from, int to, bool outside, std::vector<int>& out) const
{
    auto t = std::lower_bound(togglers_.begin(), togglers_.end(), from);
    const auto tEnd = std::lower_bound(t, togglers_.end(), to);
    auto d = std::lower_bound(declarations_.begin(), declarations_.end(), from);
    const auto dEnd = std::lower_bound(d, declarations_.end(), to);
    const auto indexOf = [this](auto it) { return int(it - declarations_.begin()); };
    for (; d != dEnd && t != tEnd; ++d) {
        for (; t != tEnd && *t <= *d; ++t)
            outside = process_scan::outsideAfter(kinds_[std::size_t(*t)], outside);
        if (process_scan::listed(kinds_[std::size_t(*d)], outside))
            out.push_back(indexOf(d));
    }
    // Past the last opener or closer the state stays: outside, every declaration is listed.
    if (outside) {
        const std::size_t at = out.size();
        out.resize(at + std::size_t(dEnd - d));
        std::iota(out.begin() + std::ptrdiff_t(at), out.end(), indexOf(d));
        return;
    }
    for (; d != dEnd; ++d)
        if (kinds_[std::size_t(*d)] & kListedAlways)
            out.push_back(indexOf(d));
}

// Reads lines [from, to) into kinds_ (zero there before), adding the lines that open or close a
// comment to toggles and the declarations to lines with their entries, appended to pool_, to spans.
void ProcessIndex::classify(const Source& text, int from, int to, std::vector<int>& toggles,
                            std::vector<int>& lines, std::vector<Span>& spans)
{
    lastScanned_ = scanProcessLines(text.lines(from, to), to - from, [&](int at, unsigned kind, std::string_view entry) {
        const int line = from + at;
        kinds_[std::size_t(line)] = std::uint8_t(kind);
        if (kind & kToggles)
            toggles.push_back(line);
        if (kind & kDeclares) {
            lines.push_back(line);
            spans.push_back({pool_.size(), entry.size()});
            pool_.append(entry);
        }
    });
}

ProcessIndex::Splice ProcessIndex::fullScan(const Source& text)
{
    const int count = text.lineCount();
    kinds_.assign(std::size_t(count), 0);
    togglers_.clear();
    declarations_.clear();
    spans_.clear();
    pool_.clear();
    poolGarbage_ = 0;
    classify(text, 0, count, togglers_, declarations_, spans_);
    Splice s;
    s.removed = int(listed_.size());
    listed_.clear();
    listRange(0, count, true, listed_);
    s.inserted = int(listed_.size());
    valid_ = true;
    dirtyFrom_ = dirtyTo_ = 0;
    return s;
}

ProcessIndex::Splice ProcessIndex::update(const Source& text)
{
    lastScanned_ = 0;
    const int count = text.lineCount();
    if (!valid_ || int(kinds_.size()) != count)
        return fullScan(text);
    if (dirtyFrom_ >= dirtyTo_)
        return {};
    const int from = std::min(dirtyFrom_, count - 1);
    const int to = std::min(dirtyTo_, count);
    dirtyFrom_ = dirtyTo_ = 0;
    const bool outsideBefore = outsideAfter(from - 1);
    const bool wasOutsideAfter = outsideAfter(to - 1);

    // The changed lines read again.
    std::vector<int> toggles;
    std::vector<int> lines;
    std::vector<Span> spans;
    std::fill(kinds_.begin() + from, kinds_.begin() + to, std::uint8_t(0));
    classify(text, from, to, toggles, lines, spans);
    {
        const auto a = std::lower_bound(togglers_.begin(), togglers_.end(), from);
        const auto b = std::lower_bound(a, togglers_.end(), to);
        togglers_.insert(togglers_.erase(a, b), toggles.begin(), toggles.end());
    }
    const int first = int(std::lower_bound(declarations_.begin(), declarations_.end(), from) - declarations_.begin());
    const int oldEnd = int(std::lower_bound(declarations_.begin() + first, declarations_.end(), to) - declarations_.begin());
    const int delta = int(lines.size()) - (oldEnd - first);
    declarations_.insert(declarations_.erase(declarations_.begin() + first, declarations_.begin() + oldEnd),
                         lines.begin(), lines.end());
    for (auto it = spans_.begin() + first; it != spans_.begin() + oldEnd; ++it)
        poolGarbage_ += it->size;
    // Only a change in their number moves the spans below.
    if (delta > 0)
        spans_.insert(spans_.begin() + oldEnd, std::size_t(delta), Span());
    else if (delta < 0)
        spans_.erase(spans_.begin() + oldEnd + delta, spans_.begin() + oldEnd);
    std::copy(spans.cbegin(), spans.cend(), spans_.begin() + first);
    compactPool();

    // Below the changed lines the state changed only when the state after them did, and then
    // down to the next line that opens or closes a comment.
    int end = to;
    if (outsideAfter(to - 1) != wasOutsideAfter) {
        const auto next = std::lower_bound(togglers_.begin(), togglers_.end(), to);
        end = next == togglers_.end() ? count : *next;
    }
    const int lastNew = int(std::lower_bound(declarations_.begin() + first, declarations_.end(), end) - declarations_.begin());
    std::vector<int> listed;
    listRange(from, end, outsideBefore, listed);

    // The rows of lines from .. end give way to the new ones; the rows below follow the
    // declarations' new indexes.
    Splice s;
    s.row = int(std::lower_bound(listed_.begin(), listed_.end(), first) - listed_.begin());
    const int rowEnd = int(std::lower_bound(listed_.begin() + s.row, listed_.end(), lastNew - delta) - listed_.begin());
    s.removed = rowEnd - s.row;
    s.inserted = int(listed.size());
    const auto rest = listed_.insert(listed_.erase(listed_.begin() + s.row, listed_.begin() + rowEnd),
                                     listed.begin(), listed.end()) + s.inserted;
    if (delta != 0)
        for (auto it = rest; it != listed_.end(); ++it)
            *it += delta;
    return s;
}
