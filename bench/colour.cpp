// Syntax colouring of a whole 20 MB .prg document.
//   colour_vs_cpplexer: time for our lexer to colour every line of the document on an offscreen
//                       editor (SCI_COLOURISE 0 -1), over QsciLexerCPP colouring the same text
//                       the same way; the median of 9 interleaved rounds' ratios. Goal: at most 0.15.
//   scanner_mb_s:       megabytes per second through the scanner alone, as the editor uses it
//                       (every line of the document, the range kept from line to line, each
//                       byte's token kind into a buffer). Goal: at least 300.
//   scanner_tokens_mb_s: the same text token by token through BeginLine / Advance.
#include "ide/core/word_lists.h"
#include "ide/ui/syn_lexer.h"
#include "platform/ui/application.h"

#include <QElapsedTimer>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The least size of the generated source. makeSource checks it only before each block, so the text
// ends a little past it, and the reserve adds 4096 bytes of room for that overshoot.
constexpr std::size_t kTarget = 20u * 1000u * 1000u;
// Rounds of both colourings, interleaved; the ratio is the median of the rounds' ratios.
constexpr int kRepeats = 9;
// Passes of each scanner measurement. main keeps the fastest pass of each, where the colouring
// ratio instead takes a median.
constexpr int kScanRepeats = 9;

// A small deterministic generator, so every run colours the same text.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    // One xorshift step on the 64-bit state. The result is bits 16 to 47 of the new state.
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 16);
    }
    // A value in [0, n) taken by modulo, so n must be positive. For example, below(20) gives 0 to
    // 19.
    int below(int n) { return int(next() % std::uint32_t(n)); }
    // N is deduced from the array reference, so a pick can land on any entry; with names that is
    // below(10).
    template <std::size_t N> const char* pick(const char* const (&a)[N]) { return a[below(int(N))]; }
};

// Tarqo-like source: a program block and many process blocks with declarations, loops,
// conditions, calls, strings, numbers of every form, line comments and block comments.
std::string makeSource()
{
    static const char* const names[] = {"nave", "enemigo", "disparo", "explosion", "marcador", "fondo",
                                        "jugador_1", "bala_enemiga", "asteroide", "menu_principal"};
    static const char* const vars[] = {"x", "y", "angle", "graph", "size", "flags", "vel_x", "vel_y",
                                       "contador", "energia", "puntos", "i", "j", "id_objetivo"};
    static const char* const calls[] = {"get_dist", "collision", "key", "rand", "signal", "load_fpg",
                                        "put_screen", "write_int", "fade_on", "sound"};
    static const char* const consts[] = {"_esc", "_space", "s_kill", "true", "false", "m640x480", "pi"};
    Random r;
    std::string s;
    s.reserve(kTarget + 4096);
    // A running block number appended to each process name, so every process, for example
    // "nave_3", is declared only once.
    int block = 0;
    s += "PROGRAM juego_de_prueba;\r\n"
         "GLOBAL\r\n"
         "    int puntos = 0;          // marcador global\r\n"
         "    string titulo = \"Kestrune demo\";\r\n"
         "    int tabla[9] = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10;\r\n"
         "BEGIN\r\n"
         "    set_mode(m640x480);\r\n"
         "    load_fpg(\"graficos.fpg\");\r\n"
         "    nave(320, 400, 1);\r\n"
         "    LOOP\r\n"
         "        IF (key(_esc)) exit(\"Adios\", 0); END\r\n"
         "        FRAME;\r\n"
         "    END\r\n"
         "END\r\n\r\n";
    // Whole blocks are appended until the size reaches kTarget, so the text always ends with
    // "END\r\n\r\n".
    while (s.size() < kTarget) {
        const char* name = r.pick(names);
        ++block;
        // Blocks 3, 6, 9 and so on get a block comment over three lines first. The scanner then
        // has to carry comment state from one line to the next.
        if (block % 3 == 0) {
            s += "/* ";
            s += name;
            s += ": bloque de proceso numero ";
            s += std::to_string(block);
            s += "\r\n   mueve el objeto por la pantalla y comprueba colisiones\r\n   con los demas procesos */\r\n";
        }
        s += "PROCESS ";
        s += name;
        s += "_" + std::to_string(block) + "(x, y, graph)\r\n";
        s += "PRIVATE\r\n";
        s += "    int vel_x = " + std::to_string(r.below(20)) + ";\r\n";
        // Digits with a "$" prefix and "FF" suffix: below(90) = 5 gives "$15FF", and the range is
        // "$10FF" to "$99FF".
        s += "    int energia = $" + std::to_string(r.below(90) + 10) + "FF;\r\n";
        // Below(9) = 3 and below(99) = 7 give "3.7e2", a number with a fraction and an exponent.
        s += "    float escala = " + std::to_string(r.below(9)) + "." + std::to_string(r.below(99)) + "e2;\r\n";
        s += "BEGIN\r\n";
        s += "    size = 100; flags = 0;   // estado inicial\r\n";
        s += "    REPEAT\r\n";
        // Four to eleven statements per block, each one of seven kinds drawn uniformly.
        const int statements = 4 + r.below(8);
        for (int k = 0; k < statements; ++k) {
            switch (r.below(7)) {
            case 0:
                s += "        ";
                s += r.pick(vars);
                s += " += ";
                s += std::to_string(r.below(1000));
                s += ";\r\n";
                break;
            case 1:
                s += "        IF (";
                s += r.pick(calls);
                s += "(";
                s += r.pick(consts);
                s += ") AND ";
                s += r.pick(vars);
                // A "0x" prefix on decimal digits plus an "f", for example "0x42f".
                s += " > 0x";
                s += std::to_string(r.below(99));
                s += "f)\r\n            signal(id, s_kill);\r\n        END\r\n";
                break;
            case 2:
                // The quoted text sits inside a line comment and has to be scanned as comment.
                s += "        write_int(0, 10, 10, 0, &puntos); // \"texto\" en comentario\r\n";
                break;
            case 3:
                s += "        FOR (i = 0; i < 10; i++) tabla[i] = i * 2; END\r\n";
                break;
            case 4:
                s += "        ";
                s += r.pick(vars);
                s += " = get_dist(id_objetivo) / 2 + ";
                s += std::to_string(r.below(50));
                s += ".5;\r\n";
                break;
            case 5:
                s += "        say(\"Proceso ";
                s += name;
                s += " en marcha\");\r\n";
                break;
            default:
                s += "        angle = (angle + 1000) % 360000; x = x + vel_x;\r\n";
                break;
            }
        }
        s += "        FRAME;\r\n";
        s += "    UNTIL (energia < 0 OR out_region(id, 0))\r\n";
        s += "END\r\n\r\n";
    }
    return s;
}

// One line of the text: its start offset and its byte length, counting its "\r\n".
struct Line {
    std::size_t offset;
    int length;
};

// Each line ends just after its '\n'. A tail with no '\n' becomes a last line, and empty text
// gives no lines. For example, "ab\r\ncd" gives {0,4} and {4,2}.
std::vector<Line> splitLines(const std::string& s)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            lines.push_back({start, int(i + 1 - start)});
            start = i + 1;
        }
    }
    if (start < s.size())
        lines.push_back({start, int(s.size() - start)});
    return lines;
}

// Times one call that scans the whole text. The caller sizes kinds to one byte per text byte and
// lineRanges to one entry per line.
double bulkScannerSeconds(TSynGeneralSyn& syn, const std::string& text, std::vector<std::uint8_t>& kinds,
                          std::vector<std::uint8_t>& lineRanges)
{
    QElapsedTimer t;
    t.start();
    // Clearing the range makes every pass start from the same state, rather than from the range
    // the previous pass ended in.
    syn.ClearRange();
    syn.ScanLinesKinds(text.data(), int(text.size()), kinds.data(), lineRanges.data(), int(lineRanges.size()));
    return double(t.nsecsElapsed()) / 1e9;
}

// The sum of token kinds and lengths goes into *checksum, which main prints, so every token read
// is used.
double scannerSeconds(TSynGeneralSyn& syn, const std::string& text, const std::vector<Line>& lines,
                      std::uint64_t* checksum)
{
    QElapsedTimer t;
    t.start();
    std::uint64_t sum = 0;
    syn.ClearRange();
    for (const Line& l : lines) {
        syn.BeginLine(text.data() + l.offset, l.length, 0);
        while (!syn.AtLineEnd()) {
            sum += std::uint64_t(syn.CurrentTokenKind()) + std::uint64_t(syn.TokenLength());
            syn.Advance();
        }
        // The range at the end of the line is passed into the next line, so a block comment opened
        // on one line is still open on the next.
        syn.RestoreRange(syn.CurrentRange());
    }
    *checksum += sum;
    return double(t.nsecsElapsed()) / 1e9;
}

// Fills the editor with the text (not timed), then times the colouring of the whole document.
double colourSeconds(QsciScintilla& editor, const std::string& text)
{
    // Main has turned undo collection off, so replacing 20 MB keeps no undo copy of the previous
    // text.
    editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, text.c_str());
    QElapsedTimer t;
    t.start();
    // An end position of -1 asks for colouring through to the end of the document.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
    const double s = double(t.nsecsElapsed()) / 1e9;
    // A colouring that stopped early would give too short a time. It is reported, but the run goes
    // on.
    if (editor.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) != long(text.size()))
        std::fprintf(stderr, "colouring did not reach the end of the document\n");
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);

    const std::string text = makeSource();
    const std::vector<Line> lines = splitLines(text);
    const double megabytes = double(text.size()) / 1e6;

    TSynGeneralSyn syn;
    // This one syn object serves both scanner passes and then, through attachHighlighter, the
    // editor.
    setUpReservedWords(syn);

    std::uint64_t checksum = 0;
    // Both buffers are allocated once and reused by every pass.
    std::vector<std::uint8_t> kinds(text.size()), lineRanges(lines.size());
    // Starting at 1e9 seconds means the first measured pass always replaces it.
    double scanBest = 1e9, bulkBest = 1e9;
    for (int i = 0; i < kScanRepeats; ++i) {
        bulkBest = std::min(bulkBest, bulkScannerSeconds(syn, text, kinds, lineRanges));
        scanBest = std::min(scanBest, scannerSeconds(syn, text, lines, &checksum));
    }

    QsciScintilla ours;
    ours.setUtf8(true);
    // Undo is off on both editors, so each SETTEXT does the same work in each.
    ours.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    attachHighlighter(&ours, &syn);

    QsciScintilla cpp;
    cpp.setUtf8(true);
    cpp.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    QsciLexerCPP cppLexer;
    cpp.setLexer(&cppLexer);

    std::vector<double> oursTimes, cppTimes, ratios;
    // One untimed colouring on each editor before the measured rounds.
    colourSeconds(cpp, text);   // warm-up of both
    colourSeconds(ours, text);
    // The two editors take turns within each round, so both meet the same machine load. Each round
    // gives its own ratio.
    for (int i = 0; i < kRepeats; ++i) {
        cppTimes.push_back(colourSeconds(cpp, text));
        oursTimes.push_back(colourSeconds(ours, text));
        ratios.push_back(oursTimes.back() / cppTimes.back());
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(cppTimes.begin(), cppTimes.end());
    // Despite the names, these are medians: element 4 of the 9 sorted times.
    const double oursBest = oursTimes[oursTimes.size() / 2], cppBest = cppTimes[cppTimes.size() / 2];

    std::printf("document: %.1f MB, %zu lines (checksum %llu)\n", megabytes, lines.size(),
                static_cast<unsigned long long>(checksum % 1000));
    std::printf("colour: ours %.1f ms, QsciLexerCPP %.1f ms\n", oursBest * 1e3, cppBest * 1e3);
    std::printf("colour_vs_cpplexer: %.3f\n", ratios[ratios.size() / 2]);
    // Megabytes per second from the fastest bulk pass. For example, 20 MB in 0.05 s prints 400.
    std::printf("scanner_mb_s: %.0f\n", megabytes / bulkBest);
    std::printf("scanner_tokens_mb_s: %.0f\n", megabytes / scanBest);
    return 0;
}
