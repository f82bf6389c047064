#pragma once
// Stand-ins for the language's tools: small #!/bin/sh scripts that record their arguments, print
// chosen bytes and exit with a chosen code.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

struct FakeTool {
    QByteArray output;     // written to standard output byte for byte
    int exitCode = 0;
    QByteArray script;     // more shell lines, run after the output and before the exit
};

// Writes folder/name as an executable #!/bin/sh script. Each run records its arguments one per
// line into folder/name + ".args" (replacing what an earlier run recorded), prints tool.output,
// runs tool.script and exits with tool.exitCode. Returns the script's path.
QString writeFakeTool(const QString& folder, const QString& name, const FakeTool& tool = {});
// tqi.exe, tqc.exe, map.exe and fpg.exe, all behaving alike.
void writeFakeToolSet(const QString& folder, const FakeTool& tool = {});

// The arguments a tool received at its last run; nothing when it never ran.
std::optional<QStringList> recordedArguments(const QString& toolPath);

// A text as one word of the shell, in single quotes.
QByteArray shellQuote(const QString& text);

} // namespace testsupport
