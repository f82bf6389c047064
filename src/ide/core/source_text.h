#pragma once
// Source files as the editor holds them: UTF-8 bytes without the file's final line end, plus what
// is needed to write them back (line-end kind and encoding).
#include "platform/core/file_state.h"
#include "platform/core/text_codec.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct SourceText {
    QByteArray utf8;        // the editor's text; line ends as in the file, final one removed
    bool crlf = true;       // written with CR LF; false for a file read without any CR
    platform::TextEncoding encoding = platform::TextEncoding::Windows1252;
    // The file held one empty line (a line end alone): an empty text is written as that line.
    bool oneEmptyLine = false;
    // The file's state when it was read (readSourceFile).
    std::optional<platform::FileState> disk;
};

// Splits raw file bytes: a line end at the very end adds no empty line.
SourceText decodeSource(QByteArray raw);
// Every line, the last one included, followed by CR LF (or LF); CR LF, LF and a lone CR all end
// a line of the editor text. An empty text is no line at all, or one empty line when
// oneEmptyLine. Throws platform::Error when a character cannot be encoded.
QByteArray encodeSource(const QByteArray& utf8, bool crlf, platform::TextEncoding encoding,
                        bool oneEmptyLine = false);

// The editor control keeps its positions in 32-bit integers (its document is made without the
// large-text option, and the widget's own calls take int positions): a text longer than INT_MAX
// bytes makes them negative and the control aborts. The limit leaves 64 MiB of that range for
// what is typed and pasted into a file once it is open. Files (and decoded texts) of this many
// bytes or more are refused.
inline constexpr qint64 kSourceSizeLimit = (qint64(1) << 31) - (qint64(1) << 26);
// Whether a file or text of this many bytes fits the editor.
inline bool sourceSizeFits(qint64 bytes) { return bytes < kSourceSizeLimit; }

// Reads a source file; throws platform::Error with the error text when it cannot be read. A file
// too large for the editor is refused before any of it is read ("File too large"), a UTF-16 text
// (it begins with a UTF-16 byte-order mark) once its first bytes are seen.
SourceText readSourceFile(const QString& path);
// Writes through a temporary file and a rename; throws platform::Error on failure. Returns the
// written file's state (nothing when it cannot be seen after the write).
std::optional<platform::FileState> writeSourceFile(const QString& path, const QByteArray& utf8,
                                                   bool crlf, platform::TextEncoding encoding,
                                                   bool oneEmptyLine = false);

// The question asked before a save overwrites a file another program changed or replaced.
QString changedOnDiskQuestion(const QString& path);

// A caption counts as a saved file's when it is an absolute path; "Nuevo N" never is.
bool captionIsNamed(const QString& caption);
// The file-name part of a caption: the text after its last "/" (the whole caption when none).
QString captionFileName(const QString& caption);
