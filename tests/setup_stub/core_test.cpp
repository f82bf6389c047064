// Tesmor's rules without its window, and the stamped Tesmor image as the build leaves it.
#include "setup_stub/core/installation.h"
#include "setup_stub/core/tesmor_settings.h"
#include "shared/default_layout.h"
#include "shared/setup_layout.h"
#include "shared/setup_package.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tesmor;
using setup::Slot;

TEST(TesmorImage, StampedImageHoldsItsOwnSizeAndOneUntouchedLayout)
{
    // TESMOR_IMAGE is the path of the stamped image, given by the build.
    QFile f(QStringLiteral(TESMOR_IMAGE));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray image = f.readAll();
    const setup::LayoutPlace place = setup::locateLayout(image);   // exactly one layout section
    const QByteArrayView object = QByteArrayView(image).sliced(place.object, setup::kLayoutSize);
    // The stamped package position equals the image's own size, so the package begins exactly
    // where the image ends.
    EXPECT_EQ(setup::packagePosition(object), static_cast<quint64>(image.size()));
    static constexpr setup::LayoutBytes fresh = setup::makeDefaultLayout();
    const QByteArrayView expected(reinterpret_cast<const char*>(fresh.data()), fresh.size());
    // Only bytes from offset 24 onward must match the default layout; the leading 24 may differ
    // after stamping.
    EXPECT_EQ(object.sliced(24), expected.sliced(24)) << "slots, picture and icon as built";
    const SlotValues v = readSlotValues(object);
    // The unset start path is the text "RUTA" padded with 97 blanks to 101 bytes.
    EXPECT_EQ(v.RutaInicial, QByteArray("RUTA") + QByteArray(97, ' '));
    EXPECT_FALSE(v.AccesoEscritorio);
    EXPECT_EQ(v.PosicionPaquete, image.size());
    // The image alone is a package of 0 files.
    ASSERT_TRUE(f.seek(0));
    EXPECT_TRUE(setup::readPackageIndex(f, v.PosicionPaquete).files.empty());
}

TEST(TesmorRules, StartMenuFolderAndShortcutName)
{
    // Leading blanks and control bytes are skipped, the text after the last backslash is dropped,
    // and a value with no folder part or a leading backslash gives an empty folder.
    const struct {
        QByteArray value, folder;
    } folders[] = {
        {"Juegos\\Mi juego.lnk", "Juegos"},
        {"  \t\x01Juegos\\Sub\\Mi juego.lnk", "Juegos\\Sub"},
        {"CARPETA_MENU_INICIO" + QByteArray(82, ' '), ""},
        {"\\Mi juego.lnk", ""},
    };
    for (const auto& c : folders)
        EXPECT_EQ(startMenuFolder(c.value), c.folder) << c.value.toStdString();
    // A trailing ".lnk" is replaced with ".desktop"; without it, ".desktop" is appended.
    EXPECT_EQ(shortcutFileName("Mi juego.lnk"), "Mi juego.desktop");
    EXPECT_EQ(shortcutFileName("Mi juego"), "Mi juego.desktop");

    SlotValues good;
    good.ArchivoPrincipal = "bin\\juego";
    good.CarpetaMenuInicio = "Juegos\\J.lnk";
    good.NombreAccesoDirecto = "J.lnk";
    EXPECT_FALSE(slotsProblem(good).has_value());
    // Copies the good values, applies one change and reports whether slotsProblem finds a fault.
    const auto with = [&](auto change) {
        SlotValues v = good;
        change(v);
        return slotsProblem(v).has_value();
    };
    EXPECT_TRUE(with([](SlotValues& v) { v.ArchivoPrincipal = "..\\x"; }));
    EXPECT_TRUE(with([](SlotValues& v) { v.ArchivoPrincipal = "/etc/passwd"; }));
    EXPECT_TRUE(with([](SlotValues& v) { v.CarpetaMenuInicio = "a\\..\\J.lnk"; }));
    EXPECT_TRUE(with([](SlotValues& v) { v.NombreAccesoDirecto = "a/b.lnk"; }));
    EXPECT_TRUE(with([](SlotValues& v) { v.NombreAccesoDirecto = ".."; }));
    EXPECT_TRUE(with([](SlotValues& v) { v.NombreAccesoDirecto = ""; }));
}

TEST(TesmorRules, InstallationFolder)
{
    const QString home = QStringLiteral("/home/ana");
    // "~/" is expanded with the given home and a trailing slash is added; relative paths, empty
    // text, "~user" and the unset placeholder give no value.
    EXPECT_EQ(installationFolder("~/TGames/", home), "/home/ana/TGames/");
    EXPECT_EQ(installationFolder("/opt/juego", home), "/opt/juego/");
    EXPECT_EQ(installationFolder("/", home), "/");
    EXPECT_FALSE(installationFolder("juegos", home).has_value());
    EXPECT_FALSE(installationFolder("", home).has_value());
    EXPECT_FALSE(installationFolder("~juan/x", home).has_value());
    EXPECT_FALSE(installationFolder("RUTA" + QString(97, ' '), home).has_value());
}

TEST(TesmorRules, DesktopEntryQuotesExecAndEscapesValues)
{
    const QByteArray e = desktopEntry("Juego 100%", "/g/a \"b\" $c `d` \\e 50%", true, "/g");
    EXPECT_EQ(e, "[Desktop Entry]\nType=Application\nName=Juego 100%\n"
                 "Exec=\"/g/a \\\\\"b\\\\\" \\\\$c \\\\`d\\\\` \\\\\\\\e 50%%\"\n"
                 "Path=/g\nTerminal=false\n");
    // A target that is not run directly is opened through xdg-open with its path quoted.
    EXPECT_TRUE(desktopEntry("x", "/g/doc.html", false, "/g").contains("Exec=xdg-open \"/g/doc.html\"\n"));
    // Only an ELF header or a "#!" start counts as executable; an "MZ" start or empty content does
    // not.
    EXPECT_TRUE(isExecutableContent("\x7f" "ELF\x02"));
    EXPECT_TRUE(isExecutableContent("#!/bin/sh"));
    EXPECT_FALSE(isExecutableContent("MZ\x90"));
    EXPECT_FALSE(isExecutableContent(""));
}

TEST(TesmorRules, IconPixelsFollowPaletteAndMask)
{
    static constexpr setup::LayoutBytes layout = setup::makeDefaultLayout();
    const QByteArrayView object(reinterpret_cast<const char*>(layout.data()), layout.size());
    // Pixels are indexed row * 32 + column, so 20 * 32 + 10 is row 20, column 10.
    const auto pixels = iconPixels(setup::iconBytes(object));
    EXPECT_EQ(pixels[0] >> 24, 0u) << "top-left is masked out";
    EXPECT_EQ(pixels[20 * 32 + 10], 0xFF965F2Du) << "the box's brown";
    EXPECT_EQ(pixels[15 * 32 + 4], 0xFF462814u) << "the box's edge";
}

TEST(TesmorRules, UndoRemovesOnlyWhatTheRunMade)
{
    testsupport::TempDir dir;
    // A file in the parent folder that the run did not make, which undo must leave alone.
    dir.write("juegos/antes", "old");
    const QByteArray package = QByteArray(16, 'I') + "INST\x02" + QByteArray("\x01\0\0\0\x06\0\0\0\0\\antes", 15)
                               + QByteArray("\x01\0\0\0\x07\0\0\0\0\\n\\uevo", 16) + "AB";
    const QString path = dir.write("setup", package);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Installation inst(path, setup::readPackageIndex(f, 16), dir.file("juegos/x/"), "n\\uevo");
    inst.createFolder();
    ASSERT_TRUE(inst.copyFiles([](const CopyProgress&) { return true; }));
    EXPECT_EQ(testsupport::readFile(dir.file("juegos/x/n/uevo")), "B");
    // created() lists the installation folder, then each folder and file in the order the run made
    // them.
    EXPECT_EQ(inst.created(), (QStringList{dir.file("juegos/x"), dir.file("juegos/x/antes"), dir.file("juegos/x/n"),
                                           dir.file("juegos/x/n/uevo")}));
    // Undo removes everything created() lists, so juegos/x disappears while juegos/antes keeps
    // "old".
    inst.undo();
    EXPECT_FALSE(QFileInfo::exists(dir.file("juegos/x")));
    EXPECT_EQ(testsupport::readFile(dir.file("juegos/antes")), "old");
}
