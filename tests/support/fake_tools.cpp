/*
 * Builds shell scripts that stand in for tools. Each script truncates a sibling .args file and
 * appends one line per argument. It then cats a sibling .out file holding the chosen output bytes,
 * runs the extra lines and exits with the chosen code. recordedArguments reads the .args file
 * back. Paths inside the scripts go through shellQuote, so blanks and quotes in folder names
 * survive.
 */
#include "support/fake_tools.h"

#include <QFile>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

void writeBytes(const QString& path, const QByteArray& data, bool executable)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

} // namespace

QByteArray shellQuote(const QString& text)
{
    QByteArray q = QFile::encodeName(text);
    // Each quote closes the quoting, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    q.replace('\'', "'\\''");
    return '\'' + q + '\'';
}

QString writeFakeTool(const QString& folder, const QString& name, const FakeTool& tool)
{
    const QString path = folder + QLatin1Char('/') + name;
    const QByteArray args = shellQuote(path + QLatin1String(".args"));
    QByteArray s = "#!/bin/sh\n";
    // Emptying the file first keeps only the latest run's arguments.
    s += ": > " + args + "\n";
    s += "for a in \"$@\"; do printf '%s\\n' \"$a\" >> " + args + "; done\n";
    // The output goes through a file and cat, so any bytes, NUL included, reach standard output
    // unchanged.
    if (!tool.output.isEmpty()) {
        const QString out = path + QLatin1String(".out");
        writeBytes(out, tool.output, false);
        s += "cat " + shellQuote(out) + "\n";
    }
    s += tool.script;
    // The leading newline keeps a script without a final line end from joining the exit line.
    s += "\nexit " + QByteArray::number(tool.exitCode) + "\n";
    writeBytes(path, s, true);
    return path;
}

void writeFakeToolSet(const QString& folder, const FakeTool& tool)
{
    for (const char* name : {"tqi.exe", "tqc.exe", "map.exe", "fpg.exe"})
        writeFakeTool(folder, QString::fromLatin1(name), tool);
}

std::optional<QStringList> recordedArguments(const QString& toolPath)
{
    QFile f(toolPath + QLatin1String(".args"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList args;
    for (const QByteArray& line : f.readAll().split('\n'))
        args << QFile::decodeName(line);
    // Splitting "a\nb\n" gives "a", "b", "". When the tool ran without arguments, the empty file
    // gives one "", and removing it leaves an empty list.
    args.removeLast();   // after the final line end
    return args;
}

} // namespace testsupport
