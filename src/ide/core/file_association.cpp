/*
 * Builds and installs a per-user freedesktop association for one file type. The first part is a
 * shared-MIME XML package naming the media type, its comment and its glob. The second is a hidden
 * desktop entry whose Exec line runs the program on a file. writeFileAssociation writes the
 * package first and the desktop entry second, each in its folder under the data home. It then asks
 * the two cache tools, when found on PATH, to rebuild. The path and content builders are pure;
 * only writeFile and refreshCache touch the disk or start processes.
 */
#include "ide/core/file_association.h"

#include "platform/core/atomic_file.h"
#include "platform/core/error.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The header documents the thrown message with the file path in place of %s.
const QString kWriteError = QStringLiteral("Failed to set data for '%s'");
// Ten seconds per cache tool; a tool still running after that is killed, so a hung tool cannot
// hold the caller indefinitely.
constexpr int kCacheToolWaitMs = 10000;

QString xmlEscaped(const QString& text)
{
    // toHtmlEscaped covers these four; the apostrophe is added so the text can sit in an attribute
    // quoted either way.
    QString out = text.toHtmlEscaped();   // & < > "
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return out;
}

// A desktop entry's string value: backslashes doubled, line breaks and tabs as escapes.
QString desktopString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Works per UTF-16 unit and escapes only these four; a tab in "a<tab>b" is written as a
        // backslash followed by t.
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& data)
{
    // A folder that cannot be made fails at the write, with the same message.
    QDir().mkpath(QFileInfo(path).absolutePath());
    platform::writeFileAtomically(path, data, kWriteError);
}

void refreshCache(const QString& tool, const QString& folder)
{
    const QString path = QStandardPaths::findExecutable(tool);
    if (path.isEmpty())
        return;
    // The files are in place whatever happens here; a desktop without the cache finds them at
    // its next scan.
    QProcess p;
    // All three streams go to the null device, so the tool waits on no input and fills no pipe
    // that is never read.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(path, {folder});
    // After the timeout the process is killed and reaped; neither the exit code nor the wait's
    // result is checked.
    if (!p.waitForFinished(kCacheToolWaitMs)) {
        p.kill();
        p.waitForFinished();
    }
}

} // namespace

QString userDataHome()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification requires.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString associationMediaType(const FileAssociation& a)
{
    return QStringLiteral("text/x-tarqo-") + a.fileType;
}

QString mimePackagePath(const QString& dataHome, const FileAssociation& a)
{
    return dataHome + QStringLiteral("/mime/packages/kestrune-") + a.fileType + QStringLiteral(".xml");
}

QString associationDesktopEntryPath(const QString& dataHome, const FileAssociation& a)
{
    return dataHome + QStringLiteral("/applications/kestrune-") + a.fileType + QStringLiteral(".desktop");
}

QByteArray mimePackageXml(const FileAssociation& a)
{
    QString x;
    x += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    x += QStringLiteral("<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
    // Every interpolated value is XML-escaped; the extension follows a literal "*", so ".prg"
    // gives the glob "*.prg".
    x += QStringLiteral("  <mime-type type=\"") + xmlEscaped(associationMediaType(a)) + QStringLiteral("\">\n");
    x += QStringLiteral("    <comment>") + xmlEscaped(a.description) + QStringLiteral("</comment>\n");
    x += QStringLiteral("    <sub-class-of type=\"text/plain\"/>\n");
    x += QStringLiteral("    <generic-icon name=\"text-x-generic\"/>\n");
    x += QStringLiteral("    <glob pattern=\"*") + xmlEscaped(a.extension) + QStringLiteral("\"/>\n");
    x += QStringLiteral("  </mime-type>\n");
    x += QStringLiteral("</mime-info>\n");
    return x.toUtf8();
}

QString desktopExecProgram(const QString& program)
{
    QString quoted = QStringLiteral("\"");
    // Example: /opt/a$b%c becomes "/opt/a\$b%%c" here, and desktopString then doubles the
    // backslash to give "/opt/a\\$b%%c".
    for (const QChar c : program) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
        case u'\\':
            quoted += QLatin1Char('\\');
            quoted += c;
            break;
        case u'%': quoted += QLatin1String("%%"); break;
        default: quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return desktopString(quoted);
}

QByteArray associationDesktopEntry(const FileAssociation& a)
{
    QString d;
    d += QStringLiteral("[Desktop Entry]\n");
    d += QStringLiteral("Type=Application\n");
    d += QStringLiteral("Name=Kestrune\n");
    d += QStringLiteral("Comment=") + desktopString(a.description) + QLatin1Char('\n');
    // %f is the field code that hands one file path to the program; it stays outside the quotes.
    d += QStringLiteral("Exec=") + desktopExecProgram(a.program) + QStringLiteral(" %f\n");
    d += QStringLiteral("Icon=kestrune\n");
    d += QStringLiteral("Terminal=false\n");
    // The program's own menu entry is installed apart; this one only opens files.
    d += QStringLiteral("NoDisplay=true\n");
    // The trailing semicolon ends the MimeType list as the desktop entry format expects.
    d += QStringLiteral("MimeType=") + associationMediaType(a) + QStringLiteral(";\n");
    return d.toUtf8();
}

void writeFileAssociation(const FileAssociation& a, const QString& dataHome)
{
    // If this write throws, the desktop entry is never written and no cache is refreshed.
    writeFile(mimePackagePath(dataHome, a), mimePackageXml(a));
    writeFile(associationDesktopEntryPath(dataHome, a), associationDesktopEntry(a));
    // Each tool gets the folder it indexes: mime for the package, applications for the entry.
    refreshCache(QStringLiteral("update-mime-database"), dataHome + QStringLiteral("/mime"));
    refreshCache(QStringLiteral("update-desktop-database"), dataHome + QStringLiteral("/applications"));
}
