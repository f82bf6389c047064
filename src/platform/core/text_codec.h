#pragma once
// Text of .prg files and Config.ini: UTF-8 when the bytes are valid UTF-8, otherwise
// Windows-1252 with every byte kept (the five undefined bytes map to U+0081, U+008D, U+008F,
// U+0090, U+009D). Text is written back in the encoding it was read in; decoding and encoding
// again gives the same bytes (a UTF-8 byte order mark stays in the text as U+FEFF).
#include <QByteArray>
#include <QString>

namespace platform {

enum class TextEncoding { Utf8, Windows1252 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Windows1252;
};

// The number of bytes from data on that are ASCII (below 0x80).
qsizetype asciiPrefix(const char* data, qsizetype size);
bool isValidUtf8(const char* data, qsizetype size);
DecodedText decodeText(const QByteArray& bytes);
QString decodeWindows1252(const QByteArray& bytes);

// True when every character of text has a Windows-1252 byte.
bool fitsWindows1252(const QString& text);
// Windows-1252 unless the text needs a character Windows-1252 lacks; then UTF-8.
TextEncoding encodingForNewText(const QString& text);
// Throws Error when a character cannot be held by the encoding.
QByteArray encodeText(const QString& text, TextEncoding encoding);

} // namespace platform
