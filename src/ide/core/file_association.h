#pragma once
// The .prg file association for freedesktop desktops: a shared-MIME package that gives the
// extension its type and description, and a desktop entry that opens files of that type with the
// program. Both live under the user's data folder ($XDG_DATA_HOME, by default ~/.local/share).
#include <QByteArray>
#include <QString>

struct FileAssociation {
    QString extension;    // ".prg"
    QString fileType;     // "prg": names the media type and both files
    QString description;  // the type's comment
    QString program;      // absolute path of the executable that opens the files
    // The program's icon group for the type (1: the source-file icon). Desktops take a type's
    // icon from the icon theme by the type's name, so the index chooses nothing here.
    int iconIndex = 0;
};

// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share.
QString userDataHome();

// "text/x-tarqo-" + fileType.
QString associationMediaType(const FileAssociation& a);
// <dataHome>/mime/packages/kestrune-<fileType>.xml
QString mimePackagePath(const QString& dataHome, const FileAssociation& a);
// <dataHome>/applications/kestrune-<fileType>.desktop
QString associationDesktopEntryPath(const QString& dataHome, const FileAssociation& a);

QByteArray mimePackageXml(const FileAssociation& a);
QByteArray associationDesktopEntry(const FileAssociation& a);

// A program path as the first word of a desktop entry's Exec value: in double quotes, with '"',
// '`', '$' and '\' escaped inside them, '%' doubled, then escaped as a string value ('\' doubled,
// line breaks and tabs written as \n, \r, \t).
QString desktopExecProgram(const QString& program);

// Writes the MIME package, then the desktop entry (each through a temporary file and a rename),
// then lets update-mime-database and update-desktop-database refresh their caches when they are
// installed (their failures are ignored). A file that cannot be written throws
// platform::Error("Failed to set data for '<file path>'"); nothing after it is written.
void writeFileAssociation(const FileAssociation& a, const QString& dataHome);
