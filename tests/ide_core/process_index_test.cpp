#include "ide/core/process_index.h"
#include "ide/core/process_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A text split into lines as the editor splits them (CR LF, LF or a lone CR).
class TextSource final : public ProcessIndex::Source {
public:
    explicit TextSource(std::string text) { set(std::move(text)); }
    void set(std::string text)
    {
        text_ = std::move(text);
        starts_ = {0};
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n')
                ++i;
            if (text_[i] == '\r' || text_[i] == '\n')
                starts_.push_back(i + 1);
        }
    }
    const std::string& text() const { return text_; }
    int lineCount() const override { return int(starts_.size()); }
    int lineOf(std::size_t pos) const
    {
        return int(std::upper_bound(starts_.begin(), starts_.end(), pos) - starts_.begin()) - 1;
    }
    std::string_view lines(int from, int to) const override
    {
        const std::size_t a = starts_[std::size_t(from)];
        const std::size_t b = to < lineCount() ? starts_[std::size_t(to)] : text_.size();
        return std::string_view(text_).substr(a, b - a);
    }
    QStringList lineList() const
    {
        QStringList out;
        for (int l = 0; l < lineCount(); ++l) {
            std::string_view v = lines(l, l + 1);
            while (!v.empty() && (v.back() == '\n' || v.back() == '\r'))
                v.remove_suffix(1);
            out << QString::fromUtf8(v.data(), qsizetype(v.size()));
        }
        return out;
    }

private:
    std::string text_;
    std::vector<std::size_t> starts_;
};

// Edits the text as the editor does and tells the index what it would be told.
struct Editing {
    TextSource src{""};
    ProcessIndex index;

    void insert(std::size_t pos, const std::string& s)
    {
        const int before = src.lineCount();
        std::string t = src.text();
        t.insert(pos, s);
        src.set(t);
        index.textInserted(src.lineOf(pos), src.lineCount() - before);
    }
    void erase(std::size_t pos, std::size_t n)
    {
        const int before = src.lineCount();
        std::string t = src.text();
        t.erase(pos, n);
        src.set(t);
        index.textDeleted(src.lineOf(pos), before - src.lineCount());
    }
    // Replaces the whole text by another as a sequence of one delete and one insert at the
    // first difference (how an undo reaches the editor).
    void become(const std::string& target)
    {
        const std::string& t = src.text();
        std::size_t head = 0;
        while (head < t.size() && head < target.size() && t[head] == target[head])
            ++head;
        std::size_t tail = 0;
        while (tail < t.size() - head && tail < target.size() - head
               && t[t.size() - 1 - tail] == target[target.size() - 1 - tail])
            ++tail;
        if (t.size() - head - tail > 0)
            erase(head, t.size() - head - tail);
        if (target.size() - head - tail > 0)
            insert(head, target.substr(head, target.size() - head - tail));
    }
};

// The editor moves positions off the inside of a character.
std::size_t boundary(const std::string& t, std::size_t pos)
{
    while (pos > 0 && pos < t.size() && (static_cast<unsigned char>(t[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}

TEST(ProcessIndex, RandomEditsKeepTheListOfAFullScan)
{
    static const char* const pieces[] = {
        "process a()", "PROCESS b(x)", "/*", "*/", "//", "// process c()", "\r\n", "\n", "\r",
        " ", "\t", "x", "process", "ñ", "end", "process d() // e", "/* f */", "processñx"};
    std::mt19937 rng(20261216);
    for (int run = 0; run < 40; ++run) {
        Editing ed;
        std::vector<std::string> history;
        for (int step = 0; step < 150; ++step) {
            const std::string& t = ed.src.text();
            const int what = int(rng() % 10);
            if (what < 5 || t.empty()) {   // typing or pasting
                std::string s;
                const int n = what < 3 ? 1 : 1 + int(rng() % 6);
                for (int i = 0; i < n; ++i)
                    s += pieces[rng() % std::size(pieces)];
                history.push_back(t);
                ed.insert(boundary(t, rng() % (t.size() + 1)), s);
            } else if (what < 8) {   // deleting
                const std::size_t pos = boundary(t, rng() % t.size());
                const std::size_t end = boundary(t, std::min<std::size_t>(t.size(), pos + 1 + rng() % (what == 7 ? 40 : 3)));
                history.push_back(t);
                if (end > pos)
                    ed.erase(pos, end - pos);
            } else if (!history.empty()) {   // undo
                ed.become(history.back());
                history.pop_back();
            }
            if (rng() % 3 == 0 || step == 149) {   // a key release
                ed.index.update(ed.src);
                ASSERT_EQ(ed.index.entries(), processEntries(ed.src.lineList()))
                    << "run " << run << " step " << step << " text:\n" << ed.src.text();
            }
        }
    }
}

// The scan reads the text 64 bytes at a time: what it looks for is found wherever it falls
// against those blocks, across their edges and in the last bytes of the text.
TEST(ProcessIndex, FindsWhatItLooksForAtEveryPlaceInTheText)
{
    static const char* const marks[] = {"process a()", "PROCESS b", "/*", "*/", "// process c", "\r\n", "\r", "\n",
                                        "process d() // e", "processñ"};
    for (const char* mark : marks) {
        for (std::size_t at = 0; at < 140; ++at) {
            for (const char* after : {"", "\r\nprocess z()\r\n", "x/"}) {
                std::string text(at, 'x');
                for (std::size_t i = 9; i < at; i += 10)
                    text[i] = '\n';
                text += mark;
                text += after;
                TextSource src(text);
                ProcessIndex index;
                index.update(src);
                ASSERT_EQ(index.entries(), processEntries(src.lineList())) << mark << " at " << at << " then " << after;
            }
        }
    }
}

std::string manyLines(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i % 10 == 0) ? "process p" + std::to_string(i) + "()\r\n" : "  x = " + std::to_string(i) + ";\r\n";
    return s;
}

struct WorkCase {
    const char* name;
    int line;            // where the edit happens
    const char* typed;   // nothing: no change
    int mostLines;       // lines the update may scan
    int entries;         // entries after it
};

void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

class ProcessIndexWork : public ::testing::TestWithParam<WorkCase> {};

// Only what changed is read again: a key that changes nothing reads no line, a character typed
// into a line reads that line and its neighbour, and so does a "/*" that hides every declaration
// below it.
TEST_P(ProcessIndexWork, ScansOnlyWhatChanged)
{
    const WorkCase& c = GetParam();
    Editing ed;
    ed.src.set(manyLines(2000));
    ed.index.update(ed.src);
    ASSERT_EQ(ed.index.entries().size(), 200);
    if (*c.typed) {
        const std::string_view l = ed.src.lines(c.line, c.line + 1);
        ed.insert(std::size_t(l.data() - ed.src.text().data()) + 2, c.typed);
    }
    ed.index.update(ed.src);
    EXPECT_LE(ed.index.linesScannedLastUpdate(), c.mostLines);
    EXPECT_EQ(ed.index.entries().size(), c.entries);
    EXPECT_EQ(ed.index.entries(), processEntries(ed.src.lineList()));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ProcessIndexWork,
    ::testing::Values(WorkCase{"no_change", 1000, "", 0, 200},
                      WorkCase{"character_in_a_line", 1001, "y", 2, 200},
                      WorkCase{"new_line", 1001, "\r\nprocess q()", 3, 201},
                      WorkCase{"comment_opened_to_the_end", 1001, "/*", 2, 101},
                      WorkCase{"comment_opened_at_the_top", 0, "/*", 2, 0},
                      WorkCase{"closer_outside_a_comment", 1001, "*/", 2, 200}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
