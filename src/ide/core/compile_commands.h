#pragma once
// What the compile and run commands compute without a window: switch texts, the compiled
// file's name, what follows a compile, and the compiler's error lines.
#include <QString>
#include <QStringList>

// The switches of one tool: the text the log line shows ("-a -c ", each with its trailing blank)
// and the same switches as separate arguments ("-a", "-c").
struct ToolSwitches {
    QString text;
    QStringList arguments;
};

ToolSwitches compilerSwitches(bool a, bool g, bool c);
ToolSwitches interpreterSwitches(bool w, bool f, bool b);

// The source path without its last three characters, followed by "dcb".
QString compiledPath(const QString& sourcePath);

// The log lines the commands add around the tools' own output.
QString savingLogLine(const QString& sourcePath);
QString compilerLogLine(const ToolSwitches& switches, const QString& sourcePath);
QString interpreterLogLine(const ToolSwitches& switches, const QString& compiled);

inline const QString kUnsavedSourceMessage =
    QStringLiteral("Tienes que guardar el proyecto antes de compilarlo");

enum class AfterCompile { RunInterpreter, JumpToError, Nothing };

// What follows a compile that ended with exitCode (a signed value): the interpreter when it was
// asked for and the code is below 2; the jump when the code is 2 and the compiler's last log entry
// is an error line; otherwise nothing.
AfterCompile afterCompile(qint32 exitCode, bool runAfter, const QString& lastCompilerEntry);

// An entry that holds "Error en linea" anywhere.
bool isErrorLine(const QString& entry);

// The line number's text of an error entry: from its 27th character up to the first colon at or
// after it (or to the end); empty for an entry shorter than 27 characters. Characters are code
// points: one outside the Basic Multilingual Plane counts once.
QString errorLineNumberText(const QString& entry);

// Pixels the jump counts as one editor row, whatever the font.
inline constexpr int kErrorJumpRowHeight = 14;

// The first visible line (counted from 1) that brings error line `number` near the middle of an
// editor control `editorHeight` pixels high: number - rows / 2 - 1 with rows = height / 14, kept at
// 1 or more.
int errorJumpTopLine(int number, int editorHeight);
