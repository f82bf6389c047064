#pragma once
// Whole-file writes that never truncate or half-write the old file: a temporary file in the
// same folder, every write checked, then a rename over the target.
#include <QByteArray>
#include <QString>

namespace platform {

// Throws Error with the given message pattern (its %s becomes the path) on any failure;
// the old file is left as it was. A target that exists but is not writable is refused.
void writeFileAtomically(const QString& path, const QByteArray& data,
                         const QString& errorPattern = QStringLiteral("Unable to write to %s"));

// Reads a whole file; throws Error("Could not open file %s"-style pattern) when it cannot.
QByteArray readWholeFile(const QString& path,
                         const QString& errorPattern = QStringLiteral("Cannot open file \"%s\"."));

} // namespace platform
