/*
 * Two checks for tests of the graphics tools: one reads back and inflates a file they wrote, the
 * other asserts the single message box a test expected.
 */
#include "support/gzip_checks.h"

#include "graphics/core/gz_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace testsupport {

QByteArray gunzipFile(const QString& path)
{
    const QByteArray raw = readFile(path);
    // Non-fatal: a file without the gzip signature is still handed to the reader.
    EXPECT_TRUE(raw.startsWith("\x1f\x8b")) << path.toStdString() << " is not gzip-compressed";
    GzReader in(path);
    QByteArray out;
    QByteArray block(1 << 16, Qt::Uninitialized);
    qint64 n;
    // Reads 64 KiB at a time until the reader returns nothing more.
    while ((n = in.readFull(block.data(), block.size())) > 0)
        out.append(block.constData(), n);
    return out;
}

void expectOnePrompt(const ScriptedPrompts& prompts, const QString& text, platform::PromptIcon icon)
{
    // Fatal, so shown[0] is never read when no box or several boxes were shown.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, text);
    EXPECT_EQ(prompts.shown[0].icon, icon);
    EXPECT_EQ(prompts.shown[0].caption, "Kestrune");
}

} // namespace testsupport
