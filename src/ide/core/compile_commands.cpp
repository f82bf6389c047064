/*
 * Helpers for the compile and run commands that need no window. Ticked checkboxes become both a
 * log text and an argument list, and a source path becomes the compiled file's path. A compiler
 * exit code and its last log entry decide whether the interpreter runs or the editor jumps to an
 * error. That jump goes from isErrorLine to errorLineNumberText, which cuts out the number, to
 * errorJumpTopLine, which picks the first visible line. No state is shared between the functions.
 */
#include "ide/core/compile_commands.h"

#include <algorithm>
#include <limits>

namespace {

ToolSwitches switches(std::initializer_list<std::pair<bool, const char*>> boxes)
{
    ToolSwitches out;
    // Switches keep the list's order, so compilerSwitches(true, false, true) gives text "-a -c "
    // and arguments {"-a", "-c"}; with nothing ticked both stay empty.
    for (const auto& [ticked, name] : boxes) {
        if (!ticked)
            continue;
        const QString arg = QString::fromLatin1(name);
        out.text += arg + QLatin1Char(' ');
        out.arguments << arg;
    }
    return out;
}

} // namespace

ToolSwitches compilerSwitches(bool a, bool g, bool c)
{
    return switches({{a, "-a"}, {g, "-g"}, {c, "-c"}});
}

ToolSwitches interpreterSwitches(bool w, bool f, bool b)
{
    return switches({{w, "-w"}, {f, "-f"}, {b, "-b"}});
}

QString compiledPath(const QString& sourcePath)
{
    // Clamped at zero, so a path shorter than three characters becomes just "dcb"; "game.prg"
    // becomes "game.dcb".
    return sourcePath.left(std::max<qsizetype>(0, sourcePath.size() - 3)) + QStringLiteral("dcb");
}

QString savingLogLine(const QString& sourcePath)
{
    return QStringLiteral("Guardando prg.. (") + sourcePath + QLatin1Char(')');
}

QString compilerLogLine(const ToolSwitches& switches, const QString& sourcePath)
{
    return QStringLiteral("tqc.exe ") + switches.text + sourcePath;
}

QString interpreterLogLine(const ToolSwitches& switches, const QString& compiled)
{
    return QStringLiteral("tqi.exe ") + switches.text + compiled;
}

AfterCompile afterCompile(qint32 exitCode, bool runAfter, const QString& lastCompilerEntry)
{
    // Running takes priority: with runAfter set, exit codes 0, 1 and any negative code start the
    // interpreter even when the last entry is an error line.
    if (runAfter && exitCode < 2)
        return AfterCompile::RunInterpreter;
    if (exitCode == 2 && isErrorLine(lastCompilerEntry))
        return AfterCompile::JumpToError;
    return AfterCompile::Nothing;
}

bool isErrorLine(const QString& entry)
{
    return entry.contains(QLatin1String("Error en linea"), Qt::CaseSensitive);
}

QString errorLineNumberText(const QString& entry)
{
    // Counted in characters: a surrogate pair is one.
    qsizetype start = 0;
    // Steps over 26 characters, a surrogate pair counting as one step, so start lands on the 27th
    // code point; running out of text first gives an empty result.
    for (int skipped = 0; skipped < 26; ++skipped) {
        if (start >= entry.size())
            return {};
        const bool pair = entry[start].isHighSurrogate() && start + 1 < entry.size()
                          && entry[start + 1].isLowSurrogate();
        start += pair ? 2 : 1;
    }
    if (start >= entry.size())
        return {};
    const qsizetype colon = entry.indexOf(QLatin1Char(':'), start);
    // Without a colon, mid's length of -1 takes the rest of the entry.
    return entry.mid(start, colon < 0 ? -1 : colon - start);
}

int errorJumpTopLine(int number, int editorHeight)
{
    const qint64 rows = std::max(0, editorHeight) / kErrorJumpRowHeight;
    const qint64 top = qint64(number) - rows / 2 - 1;
    return int(std::clamp<qint64>(top, 1, std::numeric_limits<int>::max()));
}
