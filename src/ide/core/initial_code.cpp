/*
 * Handles the new-file template: its built-in lines, conversion between memo text and line lists,
 * and the locale time and date texts. It also covers placeholder expansion and storage in the
 * config section of an ini file. newFileText joins the lines, formats the clock with the locale
 * and calls expandPlaceholders with one pass per line. Storage uses a count key holding the last
 * line index and one numbered key per line. readStoredTemplate reads back what writeTemplate
 * writes, capped at kMaxStoredTemplateLines.
 */
#include "ide/core/initial_code.h"

#include "platform/core/app_info.h"
#include "platform/core/ini_file.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("config");
const QString kCountKey = QStringLiteral("codigo_inicial");

QString lineKey(int i) { return kCountKey + QLatin1Char('_') + QString::number(i); }

// Besides the plain blank, the no-break and narrow no-break spaces count, so a zone set off by
// either is removed together with that gap.
bool isFormatSpace(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F); }

// The format without its unquoted time-zone letters ("t") and the blanks and brackets around them.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    // A quote character flips quoted and is copied, so a 't' inside a quoted literal stays.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        // j skips the whole run of 't', so "tttt" is removed as one zone.
        qsizetype j = i;
        while (j < format.size() && format[j] == QLatin1Char('t'))
            ++j;
        // Drop what leads up to the zone: blanks and an opening bracket.
        while (!out.isEmpty() && (isFormatSpace(out.back()) || out.back() == QLatin1Char('(')
                                  || out.back() == QLatin1Char('[')))
            out.chop(1);
        while (j < format.size() && (isFormatSpace(format[j]) || format[j] == QLatin1Char(')')
                                     || format[j] == QLatin1Char(']')))
            ++j;
        // One blank rejoins the parts only when text remains on both sides; "HH:mm (t) x" becomes
        // "HH:mm x", and "HH:mm:ss t" becomes "HH:mm:ss".
        if (!out.isEmpty() && j < format.size())
            out += QLatin1Char(' ');
        // Set to j - 1 because the loop's ++i then moves to j, the first character after the zone
        // and its closing brackets and blanks.
        i = j - 1;
    }
    return out;
}

// First occurrence of a lower-case ASCII placeholder, ASCII letters in any case.
qsizetype findPlaceholder(const QString& text, const QString& marker)
{
    const qsizetype n = marker.size();
    // Only the text is folded, so the marker must already be lower case; "%HORA" and "%Hora" both
    // match "%hora".
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        qsizetype k = 0;
        for (; k < n; ++k) {
            char16_t c = text[i + k].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (c != marker[k].unicode())
                break;
        }
        if (k == n)
            return i;
    }
    return -1;
}

} // namespace

QStringList builtInTemplate()
{
    const QString rule = QStringLiteral("//") + QString(78, QLatin1Char('-'));
    return {
        rule,
        QStringLiteral("// < Title  >"),
        QStringLiteral("// Author: Author Name    "),
        QStringLiteral("// Date:  %fecha (%horah)"),
        rule,
        QStringLiteral("program new;  "),
        QStringLiteral("begin"),
        QString(),
        QStringLiteral("end"),
    };
}

QStringList templateLines(const QString& memoText)
{
    if (memoText.isEmpty())
        return {};
    // Example: "a\nb\n" splits into a, b and an empty string, and dropping that last one gives {a,
    // b}; only one trailing empty line is removed.
    QStringList lines = memoText.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString templateMemoText(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n'));
    // The inverse of templateLines: {a, ""} gives "a\n\n", which templateLines splits back into
    // {a, ""}.
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += QLatin1Char('\n');
    return text;
}

QString templateTimeText(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString templateDateText(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QString expandPlaceholders(QString text, int passes, const QString& hora, const QString& fecha)
{
    const auto replaceFirst = [&text](const QString& marker, const QString& value) {
        const qsizetype at = findPlaceholder(text, marker);
        if (at < 0)
            return false;
        text.replace(at, marker.size(), value);
        return true;
    };
    // Each pass replaces at most one of each marker, searching from the start, so a value that
    // itself holds a marker can be expanded again; the pass count bounds that.
    for (int pass = 0; pass < passes; ++pass) {
        const bool hour = replaceFirst(Marca_Hora, hora);
        const bool date = replaceFirst(Marca_Fecha, fecha);
        // Stops early once a pass finds neither marker.
        if (!hour && !date)
            break;   // the text no longer changes
    }
    return text;
}

QString newFileText(const QStringList& lines, const QDateTime& clock, const QLocale& locale)
{
    const QString hora = templateTimeText(clock.time(), locale);
    const QString fecha = templateDateText(clock.date(), locale);
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1Char('\n');
    // Example: two lines that each hold "%hora" need two passes, since each pass replaces only the
    // first occurrence.
    text = expandPlaceholders(std::move(text), int(lines.size()), hora, fecha);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

int readStoredTemplateCount(const platform::IniFile& ini)
{
    // Values below -1 are raised to -1, so every negative stored count reads as no stored
    // template.
    return std::max(ini.readInteger(kSection, kCountKey, -1), -1);
}

std::optional<QStringList> readStoredTemplate(const platform::IniFile& ini)
{
    const int last = readStoredTemplateCount(ini);
    if (last < 0)
        return std::nullopt;
    // The count key holds the last index, so 0 means one line; a stored 20000 gives min(20000,
    // 9999) + 1 = 10000 lines.
    const int count = std::min(last, kMaxStoredTemplateLines - 1) + 1;
    QStringList lines;
    lines.reserve(count);
    // A missing line key reads as an empty line rather than ending the template.
    for (int i = 0; i < count; ++i)
        lines << ini.readString(kSection, lineKey(i), QString());
    return lines;
}

QList<QPair<QString, QString>> templateKeys(const QStringList& lines)
{
    QList<QPair<QString, QString>> keys;
    keys.reserve(lines.size() + 1);
    // Stores the last index, so an empty list writes -1, which readStoredTemplate reads back as
    // nothing.
    keys.append({kCountKey, QString::number(int(lines.size()) - 1)});
    for (int i = 0; i < lines.size(); ++i)
        keys.append({lineKey(i), lines[i]});
    return keys;
}

void writeTemplate(platform::IniFile& ini, const QStringList& lines)
{
    // Line keys beyond the new count stay in the file; the count alone limits what is read back.
    for (const auto& [key, value] : templateKeys(lines))
        ini.writeString(kSection, key, value);
}
