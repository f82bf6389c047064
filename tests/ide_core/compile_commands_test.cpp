/*
 * Tests the plain helpers around compiling and running: whether a log entry is a compiler error
 * line and the number text it carries, what follows a compile, which top line a jump to an error
 * shows, and the switch texts, log lines and compiled path. Each test runs a table of cases
 * through one helper. The failure message names the input that failed.
 */
#include "ide/core/compile_commands.h"

#include <gtest/gtest.h>

#include <limits>

TEST(CompileErrorLine, NumberTextStandsFromThe27thCharacter)
{
    struct Case {
        const char* entry;
        bool errorLine;
        const char* number;
    };
    // Across these cases the number text runs from index 26 to the first colon after it, or to the
    // end, and shorter entries give an empty text. For example, "tqc.exe -> Error en linea 12 : x"
    // gives "12 " with its blank, and the "Aviso:" entry gives " linea 3". The error flag follows
    // whether "Error en linea" appears with exactly that letter case.
    const std::vector<Case> cases = {
        {"tqc.exe -> Error en linea 12: falta ;", true, "12"},
        {"tqc.exe -> Error en linea 12", true, "12"},
        {"tqc.exe -> Error en linea 12 : x", true, "12 "},
        {"tqc.exe -> Error en linea 1234:5: x", true, "1234"},
        {"tqc.exe -> Error en linea :x", true, ""},
        {"tqc.exe -> Error en linea", true, ""},            // 25 characters
        {"tqc.exe -> Error en linea ", true, ""},           // 26 characters
        {"tqc.exe -> Error en linea 7", true, "7"},         // 27 characters
        {"Error en linea 12: x", true, ""},                 // the compiler's text without the prefix
        {"tqi.exe -> Error en linea 12: x", true, "12"},
        {"tqc.exe -> error en linea 12: x", false, "12"},   // letter case counts
        {"tqc.exe -> Aviso: Error en linea 3: x", true, " linea 3"},
        // Characters outside the Basic Multilingual Plane count once each.
        {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F60012:", false, ""},   // 16 characters
        {"tqc.exe \U0001F600> Error en linea 12: x", true, "12"},
    };
    for (const Case& c : cases) {
        const QString entry = QString::fromUtf8(c.entry);
        EXPECT_EQ(isErrorLine(entry), c.errorLine) << c.entry;
        EXPECT_EQ(errorLineNumberText(entry), QString::fromUtf8(c.number)) << c.entry;
    }
}

TEST(CompileAfterCompile, SignedExitCodeTable)
{
    const QString error = QStringLiteral("tqc.exe -> Error en linea 3: x");
    const QString plain = QStringLiteral("tqc.exe -> ok");
    struct Case {
        qint32 code;
        bool runAfter;
        const QString* last;
        AfterCompile expected;
    };
    using A = AfterCompile;
    // In this table, exit code 2 with an error line jumps to the error whatever the run flag.
    // Codes of 1 or less, down to the lowest qint32, run the interpreter only when the run flag is
    // set. Code 2 without an error line, and codes of 3 and above, do nothing.
    const std::vector<Case> cases = {
        {0, true, &plain, A::RunInterpreter},
        {1, true, &plain, A::RunInterpreter},
        {-1, true, &plain, A::RunInterpreter},
        {std::numeric_limits<qint32>::min(), true, &plain, A::RunInterpreter},
        {0, true, &error, A::RunInterpreter},   // an error line with a low code still runs
        {0, false, &plain, A::Nothing},
        {-5, false, &error, A::Nothing},
        {2, true, &error, A::JumpToError},
        {2, false, &error, A::JumpToError},
        {2, true, &plain, A::Nothing},
        {3, true, &error, A::Nothing},
        {259, true, &plain, A::Nothing},
        {137, true, &error, A::Nothing},   // killed by signal 9
    };
    for (const Case& c : cases)
        EXPECT_EQ(afterCompile(c.code, c.runAfter, *c.last), c.expected)
            << c.code << " " << c.runAfter << " " << c.last->toStdString();
}

TEST(CompileJumpTopLine, NumberMinusHalfTheRowsMinusOne)
{
    struct Case {
        int number;
        int height;
        int top;
    };
    // The rows are height / 14 and the top is number - rows / 2 - 1, kept at least 1. For example,
    // 294 / 14 = 21 rows, so 40 - 10 - 1 = 29, and 308 gives 22 rows, so 40 - 11 - 1 = 28. The
    // extreme inputs must clamp to 1 or give INT_MAX - 11.
    const std::vector<Case> cases = {
        {40, 280, 29},   // 20 rows
        {40, 293, 29},   // 20 rows and a remainder
        {40, 294, 29},   // 21 rows: half is 10
        {40, 308, 28},   // 22 rows
        {12, 280, 1},
        {11, 280, 1},    // 0 is kept at 1
        {-7, 280, 1},
        {40, 0, 39},
        {40, 13, 39},
        {std::numeric_limits<int>::min(), 280, 1},
        {std::numeric_limits<int>::max(), 280, std::numeric_limits<int>::max() - 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorJumpTopLine(c.number, c.height), c.top) << c.number << " " << c.height;
}

TEST(CompileCommandTexts, SwitchesPathsAndLogLines)
{
    struct Case {
        bool x, y, z;
        const char* tqc;
        QStringList tqcArgs;
        const char* tqi;
    };
    // The compiler switches come in a fixed order, x as "-a", y as "-g" and z as "-c", and each is
    // followed by a blank in the text. The argument list holds the same switches without blanks.
    // For the interpreter the switches are "-w", "-f" and "-b".
    const std::vector<Case> cases = {
        {false, false, false, "", {}, ""},
        {true, false, true, "-a -c ", {"-a", "-c"}, "-w -b "},
        {true, true, true, "-a -g -c ", {"-a", "-g", "-c"}, "-w -f -b "},
        {false, true, false, "-g ", {"-g"}, "-f "},
    };
    for (const Case& c : cases) {
        const ToolSwitches tqc = compilerSwitches(c.x, c.y, c.z);
        const ToolSwitches tqi = interpreterSwitches(c.x, c.y, c.z);
        EXPECT_EQ(tqc.text, QString::fromLatin1(c.tqc));
        EXPECT_EQ(tqc.arguments, c.tqcArgs);
        EXPECT_EQ(tqi.text, QString::fromLatin1(c.tqi));
    }
    const ToolSwitches ac = compilerSwitches(true, false, true);
    // The log line is the tool name, the switch text and the path as given, so a path with a blank
    // is not quoted.
    EXPECT_EQ(compilerLogLine(ac, "/p/my game.prg"), "tqc.exe -a -c /p/my game.prg");
    EXPECT_EQ(compilerLogLine({}, "/p/a.prg"), "tqc.exe /p/a.prg");
    EXPECT_EQ(interpreterLogLine(interpreterSwitches(false, false, true), "/p/a.dcb"), "tqi.exe -b /p/a.dcb");
    EXPECT_EQ(savingLogLine("/p/a.prg"), "Guardando prg.. (/p/a.prg)");

    // compiledPath drops the last three characters and appends "dcb" whatever the extension. For
    // example, "/p/juego.pr" becomes "/p/juego" + "dcb", and a name shorter than three characters
    // gives just "dcb".
    const std::vector<std::pair<const char*, const char*>> compiled = {
        {"/p/juego.prg", "/p/juego.dcb"},
        {"/p/juego.PRG", "/p/juego.dcb"},
        {"/p/juego.txt", "/p/juego.dcb"},
        {"/p/juego.pr", "/p/juegodcb"},
        {"/p/juego.prgx", "/p/juego.pdcb"},
        {"Nuevo 1", "Nuevdcb"},
        {"ab", "dcb"},
        {"", "dcb"},
    };
    for (const auto& [src, dcb] : compiled)
        EXPECT_EQ(compiledPath(QString::fromUtf8(src)), QString::fromUtf8(dcb)) << src;
}
