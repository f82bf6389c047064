// Splitting a program's output into log entries: every case gives the same entries, and the same
// list operations, however the bytes are cut into reads.
#include "tools/core/output_splitter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records every operation on the list besides keeping its entries.
class RecordingOutput final : public ConsoleOutput {
public:
    // Keeps an "add:" or "replace:" record of each call, so a test can check the order of calls as
    // well as the final entries.
    void addEntry(const QString& text) override
    {
        entries.append(text);
        ops.append(QStringLiteral("add:") + text);
    }
    void replaceLastEntry(const QString& text) override
    {
        // No case here replaces before it has added, so a replace on an empty list means the
        // splitter made a wrong call.
        EXPECT_FALSE(entries.isEmpty());
        entries.last() = text;
        ops.append(QStringLiteral("replace:") + text);
    }
    int entryCount() const override { return int(entries.size()); }
    QStringList entries;
    QStringList ops;
};

// Must match what programFileName gives for the path used in the test, plus " -> ".
const QString kPrefix = QStringLiteral("tqc.exe -> ");

QString p(const QString& text) { return kPrefix + text; }
QString add(const QString& text) { return QStringLiteral("add:") + text; }
// A replacement carries no prefix, so rep takes the text bare.
QString rep(const QString& text) { return QStringLiteral("replace:") + text; }

struct SplitCase {
    const char* name;
    QByteArray input;
    QStringList ops;   // the list operations, in order
};

std::ostream& operator<<(std::ostream& os, const SplitCase& c) { return os << c.name; }

// Each case lists the calls expected for its input. Only an added entry gets the program's prefix,
// and a line longer than 256 bytes is cut into several entries.
std::vector<SplitCase> splitCases()
{
    // A line of exactly 256 bytes fills one entry with nothing left over.
    const QByteArray x256(256, 'x');
    // 300 bytes cut at 256 leave 44 for a second entry.
    const QByteArray x300(300, 'x');
    // The limit counts bytes: 100 euro signs are 300 bytes, and 85 of them fill 255, so the 86th,
    // which would reach 258, starts the next entry and 15 remain. 255 'a' and a two-byte ñ make
    // 257, so the ñ moves on. 254 'a' and ñ make exactly 256 and stay together. Text that is not
    // valid UTF-8 is read as Windows-1252 and cut at byte 256, so 250 'a', ñ and 9 'b' give 250 +
    // 1 + 5 and then 4.
    return {
        {"crlf_lines", "abc\r\ndef\r\n", {add(p("abc")), add(p("def"))}},
        {"progress_rewrites_its_line", "10%\r20%\r\n", {add(p("10%")), rep("20%")}},
        // A bare LF ends a line as CR LF does; a bare CR still rewrites the line before it.
        {"bare_lf_ends_a_line", "a\nb\n", {add(p("a")), add(p("b"))}},
        {"lf_lines_of_a_compiler", "A\nCompilando x.prg\nError en linea 7: falta ;\n",
         {add(p("A")), add(p("Compilando x.prg")), add(p("Error en linea 7: falta ;"))}},
        {"lf_and_crlf_mixed", "a\r\nb\nc\r\n", {add(p("a")), add(p("b")), add(p("c"))}},
        {"progress_ended_by_lf", "10%\r20%\nok\n", {add(p("10%")), rep("20%"), add(p("ok"))}},
        {"progress_after_lf_lines", "a\n10%\r20%\r", {add(p("a")), add(p("10%")), rep("20%")}},
        {"last_lf_line_without_end", "a\nb", {add(p("a")), add(p("b"))}},
        {"empty_lf_lines_give_nothing", "\n\n\nq\n\n", {add(p("q"))}},
        {"nul_line_ended_by_lf_keeps_the_mark", QByteArray("\0x\nb\n", 5), {add(p("b"))}},
        {"line_of_300_ended_by_lf", x300 + "\n", {add(p(QString(256, 'x'))), add(p(QString(44, 'x')))}},
        {"line_of_256_ended_by_lf", x256 + "\n", {add(p(QString(256, 'x')))}},
        {"utf8_lf_lines", "a\xC3\xB1o\n\xE2\x82\xAC\n", {add(p(QStringLiteral(u"año"))), add(p(QStringLiteral(u"€")))}},
        {"utf8_across_the_limit_then_lf", QByteArray(255, 'a') + "\xC3\xB1\nz\n",
         {add(p(QString(255, 'a'))), add(p(QStringLiteral(u"ñ"))), add(p("z"))}},
        {"line_of_300_gives_two_entries", x300 + "\r\n",
         {add(p(QString(256, 'x'))), add(p(QString(44, 'x')))}},
        {"line_of_256_gives_one_entry", x256 + "\r\n", {add(p(QString(256, 'x')))}},
        {"line_of_512_without_end", x256 + x256, {add(p(QString(256, 'x'))), add(p(QString(256, 'x')))}},
        {"cut_line_then_progress", x256 + "ab\rcd\r\n",
         {add(p(QString(256, 'x'))), add(p("ab")), rep("cd")}},
        {"cut_line_then_lf", x256 + "\nz\r", {add(p(QString(256, 'x'))), add(p("z"))}},
        {"last_line_without_end", "abc\r\ndef", {add(p("abc")), add(p("def"))}},
        {"nul_cuts_the_text", QByteArray("ab\0cd\r\n", 7), {add(p("ab"))}},
        {"line_starting_with_nul_gives_nothing", QByteArray("\0\0xy\r\nz\r\n", 9), {add(p("z"))}},
        {"nul_line_keeps_the_mark", QByteArray("a\r\n\0\rb\r", 7), {add(p("a")), add(p("b"))}},
        {"empty_lines_give_nothing", "\r\n\r\n\r\nq\r\n\r\n", {add(p("q"))}},
        {"bare_cr_lines_replace", "a\rb\rc\r", {add(p("a")), rep("b"), rep("c")}},
        {"lf_then_cr", "x\n\ry\r", {add(p("x")), add(p("y"))}},
        {"lf_cr_lf_pairs", "one\n\rtwo\n\r", {add(p("one")), add(p("two"))}},
        {"no_output", "", {}},
        {"utf8_line", "a\xC3\xB1o \xE2\x82\xAC\r\n", {add(p(QStringLiteral(u"año €")))}},
        {"windows1252_line", "a\xF1o \x80\r\n", {add(p(QStringLiteral(u"año €")))}},
        // The limit counts bytes; a UTF-8 character across it starts the next entry.
        {"utf8_across_the_limit", QByteArray(255, 'a') + "\xC3\xB1\r\n",
         {add(p(QString(255, 'a'))), add(p(QStringLiteral(u"ñ")))}},
        {"utf8_euros_across_the_limit", QByteArray("\xE2\x82\xAC").repeated(100) + "\r\n",
         {add(p(QString(85, QChar(0x20AC)))), add(p(QString(15, QChar(0x20AC))))}},
        {"utf8_four_bytes_across_the_limit", QByteArray(254, 'a') + "\xF0\x9F\x98\x80z\r\n",
         {add(p(QString(254, 'a'))), add(p(QStringLiteral(u"😀z")))}},
        {"utf8_ending_on_the_limit", QByteArray(254, 'a') + "\xC3\xB1z\r\n",
         {add(p(QString(254, 'a') + QStringLiteral(u"ñ"))), add(p(QStringLiteral("z")))}},
        // Windows-1252 text is cut at 256 bytes, as before.
        {"windows1252_across_the_limit", QByteArray(250, 'a') + "\xF1" + QByteArray(9, 'b') + "\r\n",
         {add(p(QString(250, 'a') + QStringLiteral(u"ñ") + QString(5, 'b'))), add(p(QString(4, 'b')))}},
        // A byte that could start a UTF-8 character at byte 256 moves the cut only when the
        // character's remaining bytes come and make it valid; otherwise the cut stays at 256.
        {"windows1252_e_acute_on_the_limit", QByteArray(255, 'a') + "\xE9" + "bc\r\n",
         {add(p(QString(255, 'a') + QStringLiteral(u"é"))), add(p("bc"))}},
        {"windows1252_thorn_on_the_limit", QByteArray(255, 'a') + "\xFE" + "x\r\n",
         {add(p(QString(255, 'a') + QStringLiteral(u"þ"))), add(p("x"))}},
        {"never_utf8_fe_83_on_the_limit", QByteArray(255, 'a') + "\xFE\x83\r\n",
         {add(p(QString(255, 'a') + QStringLiteral(u"þ"))), add(p(QStringLiteral(u"ƒ")))}},
        {"windows1252_lead_and_continuation_then_text", QByteArray(255, 'a') + "\xE9\x80" + "b\r\n",
         {add(p(QString(255, 'a') + QStringLiteral(u"é"))), add(p(QStringLiteral(u"€b")))}},
        {"overlong_sequence_on_the_limit", QByteArray(254, 'a') + "\xE0\x80\x80z\r\n",
         {add(p(QString(254, 'a') + QStringLiteral(u"à€"))), add(p(QStringLiteral(u"€z")))}},
        {"surrogate_sequence_on_the_limit", QByteArray(255, 'a') + "\xED\xA0\x80\r\n",
         {add(p(QString(255, 'a') + QStringLiteral(u"í"))), add(p(QStringLiteral(u"\u00A0€")))}},
        {"utf8_lead_then_the_line_end", QByteArray(255, 'a') + "\xC3\r\nz\r\n",
         {add(p(QString(255, 'a') + QStringLiteral(u"Ã"))), add(p("z"))}},
        {"utf8_lead_then_lf", QByteArray(255, 'a') + "\xC3\nz\r", {add(p(QString(255, 'a') + QStringLiteral(u"Ã"))), add(p("z"))}},
        {"output_ends_inside_the_character", QByteArray(254, 'a') + "\xE2\x82",
         {add(p(QString(254, 'a') + QStringLiteral(u"â‚")))}},
        {"output_ends_after_a_lead_on_the_limit", QByteArray(255, 'a') + "\xE2",
         {add(p(QString(255, 'a') + QStringLiteral(u"â")))}},
        {"utf8_three_bytes_across_the_limit", QByteArray(255, 'a') + "\xE2\x82\xAC\r\n",
         {add(p(QString(255, 'a'))), add(p(QStringLiteral(u"€")))}},
        {"utf8_after_windows1252_text_is_cut_at_256", QByteArray("\xF1") + QByteArray(254, 'a') + "\xC3\xB1\r\n",
         {add(p(QStringLiteral(u"ñ") + QString(254, 'a') + QStringLiteral(u"Ã"))), add(p(QStringLiteral(u"±")))}},
    };
}

// How the test cuts the input into reads.
struct Chunking {
    const char* name;
    qsizetype size;   // 0: the whole buffer in one read
};

// 1 byte splits every CR LF pair and every multi-byte character. 255 and 257 put a read boundary
// just before or just after the 256-byte limit.
const Chunking kChunkings[] = {{"whole", 0}, {"1", 1}, {"2", 2}, {"255", 255}, {"257", 257}};

class SplitterTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitterTest, SameOperationsForEveryChunking)
{
    const SplitCase& c = GetParam();
    QStringList expectedEntries;
    // The expected entries are rebuilt from the calls: "add:" is stripped as 4 characters and
    // "replace:" as 8, and a replace overwrites the last entry.
    for (const QString& op : c.ops) {
        if (op.startsWith(QLatin1String("add:")))
            expectedEntries << op.mid(4);
        else
            expectedEntries.last() = op.mid(8);
    }
    for (const Chunking& chunking : kChunkings) {
        SCOPED_TRACE(chunking.name);
        RecordingOutput out;
        QStringList lines;
        OutputSplitter splitter(programFileName(QStringLiteral("/opt/tarqo/tqc.exe")), &out,
                                [&](const QString& line) { lines << line; });
        // The whole input is fed in one read, and the step is never zero, even for empty input.
        const qsizetype step = chunking.size ? chunking.size : std::max<qsizetype>(1, c.input.size());
        for (qsizetype at = 0; at < c.input.size(); at += step)
            splitter.feed(c.input.constData() + at, std::min(step, c.input.size() - at));
        // finish hands on a last line that has no line end, as in the cases without one.
        splitter.finish();
        EXPECT_EQ(out.ops, c.ops);
        EXPECT_EQ(out.entries, expectedEntries);
        // The callback sees every line handed on, without the prefix.
        ASSERT_EQ(lines.size(), c.ops.size());
        // Added entries carry the prefix and replacements do not, so endsWith matches both kinds
        // of call.
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(c.ops[i].endsWith(lines[i])) << lines[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitterTest, ::testing::ValuesIn(splitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Splitter, WithoutListTheLinesStillReachTheCallback)
{
    QStringList lines;
    // A null list is allowed: the splitter still cuts lines and calls the callback.
    OutputSplitter splitter(QStringLiteral("map.exe"), nullptr, [&](const QString& l) { lines << l; });
    const QByteArray data = "one\r\n50%\r60%\r\n";
    splitter.feed(data.constData(), data.size());
    splitter.finish();
    // Replaced progress lines reach the callback too, each as a line of its own.
    EXPECT_EQ(lines, (QStringList{"one", "50%", "60%"}));
}

TEST(Splitter, ReplacingOnAnEmptyListAddsTheText)
{
    // The log was emptied while the program ran: the rewritten line must not be lost.
    StringListOutput out;
    OutputSplitter splitter(QStringLiteral("tqi.exe"), &out);
    splitter.feed("10%\r", 4);
    ASSERT_EQ(out.entries, QStringList{"tqi.exe -> 10%"});
    out.entries.clear();
    splitter.feed("20%\r", 4);
    // With the list empty there is no last entry to overwrite, so the rewritten text is added,
    // still without the prefix.
    EXPECT_EQ(out.entries, QStringList{"20%"});
}

TEST(Splitter, PrefixIsTheTextAfterTheLastSlash)
{
    EXPECT_EQ(programFileName(QStringLiteral("/opt/my tools/tqc.exe")), QStringLiteral("tqc.exe"));
    EXPECT_EQ(programFileName(QStringLiteral("tqi.exe")), QStringLiteral("tqi.exe"));
    // Only '/' separates folders, so a backslash and a colon stay part of the name.
    EXPECT_EQ(programFileName(QStringLiteral("/opt/a:b\\c.exe")), QStringLiteral("a:b\\c.exe"));
}

} // namespace
