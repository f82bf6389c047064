/*
 * Drives the setup builder's icon label through its file dialog and checks which chosen files it
 * takes. Each parameter case writes a file and queues it as the dialog's answer. It then clicks
 * the label and checks the dialog's title and filters, any box shown, the stored RutaIcono, the
 * picture shown and whether the icon made from an executable exists. An .ico is taken as it is,
 * while an .exe has its icon written to the path iconFilePath gives for Ruta_Config. Two further
 * tests follow that made file through closing the window and through a later refused executable.
 */
#include "builder_fixture.h"

#include "distribution/core/icon_place.h"
#include "distribution/core/setup_media.h"
#include "distribution/ui/carried_tesmor.h"
#include "distribution/ui/icon_view.h"
#include "platform/core/app_info.h"
#include "support/pe_fixtures.h"

#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

using testsupport::iconFile;
using testsupport::iconImage;
using testsupport::peExecutable;

// Pixels of the icon the builder's label shows now, in ARGB32 so it compares with imageOf in the
// same format.
QImage shown(const TFCrear_Instalacion* b)
{
    return b->Img_Icono->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Expected picture of an icon file, made with pixmapOfIcon and converted to the same format as
// shown().
QImage imageOf(const QByteArray& icoFile)
{
    return distribution::pixmapOfIcon(icoFile).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A chosen file is taken as it is, turned into a made icon, refused with the size message, refused
// with an error box, or ignored with no box at all.
enum class Outcome { Accepted, MadeFromExecutable, IconMessage, ErrorBox, Nothing };

struct IconCase {
    const char* name;
    const char* file;   // chosen file name
    QByteArray bytes;
    Outcome outcome;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }

class IconChoice : public BuilderTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconChoice, TakesOnlyA32x32IconOf16Colours)
{
    const IconCase& c = GetParam();
    const QString path = dir.write(QString::fromLatin1(c.file), c.bytes);
    // The made path and the picture before the click are read first, so the refusing cases can
    // prove that neither changed.
    const QString made = distribution::iconFilePath(Ruta_Config);
    const QImage before = shown(b);
    dialogs.choose(path);
    // An OK is queued only in the cases that expect a box, one for the single box each shows.
    if (c.outcome == Outcome::IconMessage || c.outcome == Outcome::ErrorBox)
        prompts.answer(platform::ButtonOk);
    // (16, 16) is the middle of the 32x32 label.
    QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));

    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].spec.title, QString::fromUtf8("Abir icono (32x32\xc2\xb7" "16 colores)"));
    EXPECT_EQ(dialogs.calls[0].spec.filters,
              QStringList({"Iconos y archivos ejecutables (*.ico *.exe)", "Iconos (*.ico)", "Archivos ejecutables (*.exe)"}));
    switch (c.outcome) {
    case Outcome::Accepted:
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(b->RutaIcono, path);
        EXPECT_EQ(shown(b), imageOf(c.bytes));
        // Taking an .ico directly never writes the made icon.
        EXPECT_FALSE(QFileInfo::exists(made));
        break;
    case Outcome::MadeFromExecutable: {
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(b->RutaIcono, made);
        const QByteArray ico = testsupport::readFile(made);
        // 766 bytes is a 32x32 icon of 16 colours: a 6-byte header, a 16-byte entry, a 40-byte
        // bitmap header, a 64-byte palette, 512 bytes of 4-bit pixels and a 128-byte mask.
        EXPECT_EQ(ico.size(), 766);
        EXPECT_TRUE(isSetupIcon(ico));
        EXPECT_EQ(shown(b), imageOf(ico));
        // The made icon must replace the stub's picture shown before the click.
        EXPECT_NE(shown(b), before);
        break;
    }
    case Outcome::IconMessage:
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8("El icono tiene que ser de 32x32\xc2\xb7" "16 colores (766 bytes)"));
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Information);
        EXPECT_TRUE(b->RutaIcono.isEmpty());
        EXPECT_EQ(shown(b), before);
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(QFileInfo::exists(path));   // a chosen file is left alone
        break;
    case Outcome::ErrorBox:
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].icon, platform::PromptIcon::Error);
        EXPECT_TRUE(b->RutaIcono.isEmpty());
        EXPECT_EQ(shown(b), before);
        EXPECT_FALSE(QFileInfo::exists(made));
        break;
    case Outcome::Nothing:
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(b->RutaIcono.isEmpty());
        EXPECT_EQ(shown(b), before);
        break;
    }
}

// A 32x32 icon of 4 bits per pixel, the kind the builder takes.
QByteArray icon16() { return iconFile({iconImage(32, 32, 4, 7)}); }
QByteArray png766()
{
    // A payload starting with the PNG signature, padded with 'p' to 744 bytes before setupIconFile
    // wraps it; its case expects the size message, so an icon of this shape is refused.
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x20", 24);
    png += QByteArray(744 - png.size(), 'p');
    return setupIconFile(png);
}

// The extension check is case-sensitive, so GAME.ICO, game.Ico and GAME.EXE bring no box and no
// change. A 32-bit-only executable still gives a made icon, but a 16x16-only one gets the size
// message. One without resources, or cut to its first 0x210 bytes, gets an error box. The names
// double as test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, IconChoice,
    ::testing::Values(
        IconCase{"ico_766_bytes", "game.ico", icon16(), Outcome::Accepted},
        IconCase{"ico_with_a_PNG_inside", "png.ico", png766(), Outcome::IconMessage},
        IconCase{"ico_of_24_bits", "deep.ico", iconFile({iconImage(32, 32, 24)}), Outcome::IconMessage},
        IconCase{"ico_16x16", "small.ico", iconFile({iconImage(16, 16, 4)}), Outcome::IconMessage},
        IconCase{"ico_in_capitals", "GAME.ICO", icon16(), Outcome::Nothing},
        IconCase{"ico_capital_extension", "game.Ico", icon16(), Outcome::Nothing},
        IconCase{"exe_with_a_4_bit_group", "game.exe", peExecutable({{iconImage(32, 32, 4, 3)}}).bytes,
                 Outcome::MadeFromExecutable},
        IconCase{"exe_with_32_bit_only", "deep.exe", peExecutable({{iconImage(32, 32, 32, 3)}}).bytes,
                 Outcome::MadeFromExecutable},
        IconCase{"exe_with_16x16_only", "small.exe", peExecutable({{iconImage(16, 16, 4, 3)}}).bytes,
                 Outcome::IconMessage},
        IconCase{"exe_without_resources", "bare.exe", peExecutable({}, {.resources = false}).bytes, Outcome::ErrorBox},
        IconCase{"exe_truncated", "cut.exe", peExecutable({{iconImage(32, 32, 4, 3)}}).bytes.left(0x210),
                 Outcome::ErrorBox},
        IconCase{"exe_in_capitals", "GAME.EXE", peExecutable({{iconImage(32, 32, 4, 3)}}).bytes, Outcome::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the window deletes the icon made from an executable but keeps RutaIcono and the picture;
// hiding with Escape leaves a chosen .ico on disk.
TEST_F(IconChoice, ClosingDeletesOnlyTheIconMadeFromAnExecutable)
{
    const QString made = distribution::iconFilePath(Ruta_Config);
    dialogs.choose(dir.write("game.exe", peExecutable({{iconImage(32, 32, 4, 3)}}).bytes));
    QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
    ASSERT_TRUE(QFileInfo::exists(made));
    const QImage fromExe = shown(b);
    b->show();
    b->close();
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(b->RutaIcono, made);   // kept, as the icon shown
    EXPECT_EQ(shown(b), fromExe);

    const QString chosen = dir.write("mine.ico", icon16());
    dialogs.choose(chosen);
    QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(b->RutaIcono, chosen);
    b->show();
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(QFileInfo::exists(chosen));
}

// An executable refused for its size must neither overwrite the made icon nor change RutaIcono.
TEST_F(IconChoice, ARefusedExecutableKeepsTheEarlierChoice)
{
    const QString made = distribution::iconFilePath(Ruta_Config);
    dialogs.choose(dir.write("game.exe", peExecutable({{iconImage(32, 32, 4, 3)}}).bytes));
    QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
    // The made icon's bytes are kept to prove the refused choice leaves them as they were.
    const QByteArray first = testsupport::readFile(made);
    dialogs.choose(dir.write("small.exe", peExecutable({{iconImage(16, 16, 4, 3)}}).bytes));
    prompts.answer(platform::ButtonOk);
    QTest::mouseClick(b->Img_Icono, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(b->RutaIcono, made);
    EXPECT_EQ(testsupport::readFile(made), first);
}

} // namespace
