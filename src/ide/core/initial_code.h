#pragma once
// The initial-code template of new files: its built-in text, the placeholders "%hora" and
// "%fecha", and its stored form in Config.ini (section config, keys codigo_inicial and
// codigo_inicial_<i>).
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class IniFile;
}

// Placeholders of the template.
inline const QString Marca_Hora = QStringLiteral("%hora");
inline const QString Marca_Fecha = QStringLiteral("%fecha");

// The template as the template editor starts: 9 lines ending in "end".
QStringList builtInTemplate();

// The lines of a memo text: split at line breaks; a final line break adds no empty line, so an
// empty text has no lines.
QStringList templateLines(const QString& memoText);
// The memo text that holds exactly these lines.
QString templateMemoText(const QStringList& lines);

// "%hora": the time in the locale's long time format without its time-zone part.
QString templateTimeText(const QTime& time, const QLocale& locale = QLocale::system());
// "%fecha": the date in the locale's short date format.
QString templateDateText(const QDate& date, const QLocale& locale = QLocale::system());

// One pass per template line: each pass replaces the first "%hora" and then the first "%fecha"
// of the whole text (ASCII letters in any case), searching again from the start.
QString expandPlaceholders(QString text, int passes, const QString& hora, const QString& fecha);

// The text of a new file begun from the template at the given clock: every line followed by a
// line break, the placeholders put in, then the final line break taken away again (so the
// editor ends on the template's last line; an empty template gives an empty text).
QString newFileText(const QStringList& lines, const QDateTime& clock,
                    const QLocale& locale = QLocale::system());

// The stored template, or nothing when the built-in one stays (no key, a negative count, or
// text that is not a number). A stored count of 0 is a template of one line.
std::optional<QStringList> readStoredTemplate(const platform::IniFile& ini);
// The keys of section config that store these lines, in the order they are written:
// codigo_inicial := line count - 1 (-1 when empty), then codigo_inicial_<i> := line i.
QList<QPair<QString, QString>> templateKeys(const QStringList& lines);
// Writes templateKeys(lines). Throws platform::Error when a write is refused (a routine's file
// then stays as it was).
void writeTemplate(platform::IniFile& ini, const QStringList& lines);
// The stored count as the file holds it (-1 when there is none): readStoredTemplate cuts a
// longer one.
int readStoredTemplateCount(const platform::IniFile& ini);

// Stored templates longer than this are cut (a damaged count must not stall the start).
inline constexpr int kMaxStoredTemplateLines = 10000;
