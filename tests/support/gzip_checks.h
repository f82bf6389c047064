#pragma once
// Checks shared by the tests of the files the graphics tools write and the boxes they show.
#include "support/scripted.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

// The decompressed bytes of a file the tools wrote; fails the test when the file is not
// gzip-compressed.
QByteArray gunzipFile(const QString& path);

// Exactly one box was shown: this text and icon, captioned "Kestrune".
void expectOnePrompt(const ScriptedPrompts& prompts, const QString& text, platform::PromptIcon icon);

} // namespace testsupport
