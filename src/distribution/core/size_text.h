#pragma once
// File sizes as the setup builder shows and uses them.
#include <QString>

// The size text of the file list: whole kilobytes from 1024 bytes on ("1kb", "1024kb"); below
// that the size in kilobytes rounded to two decimals, half to even, in its shortest form with
// the given decimal separator ("0kb", "0.01kb", "0.12kb", "1kb").
QString sizeText(qint64 size, const QString& decimalPoint = QStringLiteral("."));

// The size in bytes of the file at path; throws platform::Error ("File not found" and its kin)
// when it cannot be opened.
qint64 fileSizeOf(const QString& path);
