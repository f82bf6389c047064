// The shortcuts of an installation: Desktop Entry files on the desktop and in the applications
// folder. A shortcut that cannot be made is left out and named; the installed game stays.
#include "setup_stub/core/installation.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QFile>
#include <QFileInfo>

namespace tesmor {

namespace {

// Escapes a Desktop Entry value: backslash, newline, tab and carriage return become two-character
// sequences, and a space only at position 0 becomes \s so the leading blank is kept, e.g. " a"
// gives "\sa".
QString escapeValue(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec key: in double quotes, with ", `, $ and \ escaped, % doubled.
QString execArgument(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        // The quoting runs before escapeValue, so a backslash is doubled twice: a\b becomes "a\\b"
        // here and a\\\\b inside the written Exec line; 50% becomes 50%%.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

// Only the head is compared, against the four ELF magic bytes or "#!"; a head shorter than the
// magic is not executable.
bool isExecutableContent(QByteArrayView head)
{
    return head.startsWith(QByteArrayView("\x7f" "ELF")) || head.startsWith(QByteArrayView("#!"));
}

bool isExecutableFile(const QString& path)
{
    // A file that cannot be opened counts as not executable, so its shortcut goes through
    // xdg-open.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && isExecutableContent(f.read(4));
}

QByteArray desktopEntry(const QString& name, const QString& program, bool executable,
                        const QString& workingFolder)
{
    // A non-executable file is opened by xdg-open with the quoted path as its one argument.
    const QString exec = executable ? execArgument(program)
                                    : QStringLiteral("xdg-open ") + execArgument(program);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + escapeValue(exec) + QLatin1Char('\n');
    // The working folder is the main file's own folder.
    text += QStringLiteral("Path=") + escapeValue(workingFolder) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

// A Desktop Entry that starts the main file in its folder, recorded when it is new.
QString Installation::CrearAccesoDirecto(const QString& linkFile)
{
    const QString program = mainFilePath();
    const QString name = QFileInfo(linkFile).completeBaseName();
    // Looked up before the write so that only a shortcut this run brought into being is listed for
    // undo; one already there is overwritten but never put in made_ or created_.
    const bool existed = QFileInfo::exists(linkFile);
    try {
        platform::writeFileAtomically(linkFile, desktopEntry(name, program, isExecutableFile(program),
                                                             QFileInfo(program).path()));
        QFile::setPermissions(linkFile, QFile::permissions(linkFile) | QFile::ExeOwner);
    } catch (const platform::Error& e) {
        // On a failed write nothing is recorded and the message becomes the reason the caller
        // reports.
        return e.message();
    }
    if (!existed) {
        made_.push_back({QString(), linkFile});
        created_ << linkFile;
    }
    // Noted whether the file is new or not, so flush() syncs this folder too.
    outerFolders_ << QFileInfo(linkFile).absolutePath();
    return {};
}

QString Installation::CrearAccesoEscritorio(const QString& desktopFolder, const QString& shortcutName)
{
    const QString linkFile = desktopFolder + QLatin1Char('/') + shortcutName;
    const QFileInfo folder(desktopFolder);
    QString why;
    if (!folder.exists())
        why = QStringLiteral("no existe la carpeta %1").arg(desktopFolder);
    else if (!folder.isDir())
        why = QStringLiteral("%1 no es una carpeta").arg(desktopFolder);
    else
        why = CrearAccesoDirecto(linkFile);
    // An empty reason means made and is passed on empty; otherwise it is wrapped in the line
    // naming the shortcut file. The desktop folder itself is never created here.
    return why.isEmpty() ? why : QStringLiteral("No se creo el acceso directo del escritorio %1: %2").arg(linkFile, why);
}

QString Installation::CrearAccesoMenuInicio(const QString& applicationsFolder, const QByteArray& menuFolder,
                                            const QString& shortcutName)
{
    // With an empty menu folder the entry goes straight into the applications folder: "/a" and
    // "Juego.desktop" give "/a/Juego.desktop".
    QString folder = applicationsFolder + QLatin1Char('/');
    if (!menuFolder.isEmpty())
        folder += setup::nativePath(menuFolder) + QLatin1Char('/');
    const QString linkFile = folder + shortcutName;
    // Marks taken before anything is made, so a failure removes exactly what this shortcut added
    // and no earlier entry.
    const size_t mark = made_.size();
    const qsizetype outerMark = outerFolders_.size();
    QString why;
    try {
        makeFolders(folder);
        why = CrearAccesoDirecto(linkFile);
    } catch (const platform::Error& e) {
        why = e.message();
    }
    if (why.isEmpty())
        return why;
    // The levels made for it go again, newest first.
    while (made_.size() > mark) {
        // Taking from the back removes the shortcut before its folders and a deeper level before
        // its parent, so each folder is already empty when removeOuter reaches it.
        removeOuter(made_.back().path);
        created_.removeOne(made_.back().path);
        made_.pop_back();
    }
    outerFolders_.resize(outerMark);
    return QStringLiteral("No se creo el acceso directo del menu de inicio %1: %2").arg(linkFile, why);
}

} // namespace tesmor
