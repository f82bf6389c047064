#include "ide/core/process_list.h"

namespace {

// Without leading and trailing characters of code 32 or less.
QStringView trimControl(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// 0-based index of the first occurrence of needle (lower-case ASCII) in s, ASCII case ignored.
qsizetype indexOfAsciiNoCase(QStringView s, QStringView needle)
{
    const qsizetype n = needle.size();
    for (qsizetype i = 0; i + n <= s.size(); ++i) {
        qsizetype k = 0;
        while (k < n && asciiUpper(s[i + k].unicode()) == asciiUpper(needle[k].unicode()))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

bool equalAsciiNoCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i].unicode()) != asciiUpper(b[i].unicode()))
            return false;
    return true;
}

} // namespace

QStringList processEntries(const QStringList& lines)
{
    static const QString kProcess = QStringLiteral("process");
    QStringList entries;
    bool outsideBlock = true;
    for (const QString& line : lines) {
        const QStringView t = trimControl(line);
        const qsizetype c = t.indexOf(u"//");
        const qsizetype p = indexOfAsciiNoCase(t, kProcess);
        const qsizetype o = t.indexOf(u"/*");
        const qsizetype e = t.indexOf(u"*/");
        if (o >= 0)
            outsideBlock = false;
        else if (e >= 0)
            outsideBlock = true;
        if (p < 0)
            continue;
        if (c > p || (c < 0 && outsideBlock)) {
            const qsizetype from = p + kProcess.size() + 1;
            entries << (from < t.size() ? t.mid(from).toString() : QString());
        }
    }
    return entries;
}

std::optional<int> processEntryLine(const QStringList& lines, const QString& entry)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QStringView rest = line.size() > 8 ? QStringView(line).mid(8) : QStringView();
        if (equalAsciiNoCase(rest, entry))
            return i;
    }
    return std::nullopt;
}
