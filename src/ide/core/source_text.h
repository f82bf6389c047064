#pragma once
// Source files as the editor holds them: UTF-8 bytes without the file's final line end, plus what
// is needed to write them back (line-end kind and encoding).
#include "platform/core/text_codec.h"

#include <QByteArray>
#include <QString>

struct SourceText {
    QByteArray utf8;        // the editor's text; line ends as in the file, final one removed
    bool crlf = true;       // written with CR LF; false for a file read without any CR
    platform::TextEncoding encoding = platform::TextEncoding::Windows1252;
};

// Splits raw file bytes: a line end at the very end adds no empty line.
SourceText decodeSource(QByteArray raw);
// Every line, the last one included, followed by CR LF (or LF); CR LF, LF and a lone CR all end
// a line of the editor text. Throws platform::Error when a character cannot be encoded.
QByteArray encodeSource(const QByteArray& utf8, bool crlf, platform::TextEncoding encoding);

// Reads a source file; throws platform::Error with the error text when it cannot be read.
SourceText readSourceFile(const QString& path);
// Writes through a temporary file and a rename; throws platform::Error on failure.
void writeSourceFile(const QString& path, const QByteArray& utf8, bool crlf,
                     platform::TextEncoding encoding);

// A caption counts as a saved file's when it is an absolute path; "Nuevo N" never is.
bool captionIsNamed(const QString& caption);
// The file-name part of a caption: the text after its last "/" (the whole caption when none).
QString captionFileName(const QString& caption);
