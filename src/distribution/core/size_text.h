#pragma once
// The size texts of the setup builder's file list.
#include <QString>

// The size text of the file list: whole kilobytes from 1024 bytes on ("1kb", "1024kb"); below
// that the size in kilobytes rounded to two decimals, half to even, in its shortest form with
// the given decimal separator ("0kb", "0.01kb", "0.12kb", "1kb").
QString sizeText(qint64 size, const QString& decimalPoint = QStringLiteral("."));
