// The check of slot values and package that the builder and Tesmor share, and where the setup
// window draws its picture.
#include "shared/setup_check.h"

#include <gtest/gtest.h>

using setup::Slot;

namespace {

setup::SlotTexts good()
{
    setup::SlotTexts t;
    t.ArchivoPrincipal = "bin\\juego";
    t.CarpetaMenuInicio = "Juegos\\Juego.lnk";
    t.NombreAccesoDirecto = "Juego.lnk";
    return t;
}

// The baseline must pass on its own, so that each refusal in the table below can only come from
// the one field that case changes.
TEST(SetupCheck, SlotsThatNameFiles)
{
    EXPECT_FALSE(setup::slotTextsProblem(good()).has_value());
    // Going by the table, the start menu text may start with blanks or control bytes, may keep its
    // untouched placeholder, and may have an empty folder before a single leading backslash. It is
    // refused for an empty part, a forward slash, a '..' part, or a root backslash followed by a
    // folder.
    const struct {
        const char* what;
        QByteArray setup::SlotTexts::*slot;
        QByteArray value;
        std::optional<Slot> refused;   // the slot named, or accepted
    } cases[] = {
        {"nested folder", &setup::SlotTexts::CarpetaMenuInicio, "Juegos\\Arcade\\J.lnk", std::nullopt},
        {"blanks before the folder", &setup::SlotTexts::CarpetaMenuInicio, "  \t\x01Juegos\\J.lnk", std::nullopt},
        {"untouched folder", &setup::SlotTexts::CarpetaMenuInicio, "CARPETA_MENU_INICIO" + QByteArray(82, ' '), std::nullopt},
        {"no folder", &setup::SlotTexts::CarpetaMenuInicio, "\\J.lnk", std::nullopt},
        {"trailing backslash", &setup::SlotTexts::CarpetaMenuInicio, "Juegos\\\\J.lnk", Slot::CarpetaMenuInicio},
        {"slash", &setup::SlotTexts::CarpetaMenuInicio, "Juegos/Arcade\\J.lnk", Slot::CarpetaMenuInicio},
        {"dot dot", &setup::SlotTexts::CarpetaMenuInicio, "..\\J.lnk", Slot::CarpetaMenuInicio},
        {"from the root", &setup::SlotTexts::CarpetaMenuInicio, "\\abs\\J.lnk", Slot::CarpetaMenuInicio},
        {"dot dot below", &setup::SlotTexts::CarpetaMenuInicio, "a\\..\\J.lnk", Slot::CarpetaMenuInicio},
        {"name of dots", &setup::SlotTexts::NombreAccesoDirecto, "...lnk", std::nullopt},
        {"name with a slash", &setup::SlotTexts::NombreAccesoDirecto, "AC/DC Tribute.lnk", Slot::NombreAccesoDirecto},
        {"name with a backslash", &setup::SlotTexts::NombreAccesoDirecto, "a\\b.lnk", Slot::NombreAccesoDirecto},
        {"empty name", &setup::SlotTexts::NombreAccesoDirecto, "", Slot::NombreAccesoDirecto},
        {"name dot dot", &setup::SlotTexts::NombreAccesoDirecto, "..", Slot::NombreAccesoDirecto},
        {"main file climbing out", &setup::SlotTexts::ArchivoPrincipal, "..\\x", Slot::ArchivoPrincipal},
        {"main file absolute", &setup::SlotTexts::ArchivoPrincipal, "/etc/passwd", Slot::ArchivoPrincipal},
        {"main file empty", &setup::SlotTexts::ArchivoPrincipal, "", Slot::ArchivoPrincipal},
    };
    for (const auto& c : cases) {
        setup::SlotTexts t = good();
        t.*c.slot = c.value;
        const auto problem = setup::slotTextsProblem(t);
        ASSERT_EQ(problem.has_value(), c.refused.has_value()) << c.what;
        if (problem) {
            EXPECT_EQ(problem->slot, *c.refused) << c.what;
        }
    }
}

TEST(SetupCheck, StartMenuFolder)
{
    // The folder is the text before the last backslash, after leading blanks and control bytes are
    // dropped. A text with no backslash, or with only a leading one, gives an empty folder.
    EXPECT_EQ(setup::startMenuFolder("Juegos\\Mi juego.lnk"), "Juegos");
    EXPECT_EQ(setup::startMenuFolder("  \t\x01Juegos\\Sub\\Mi juego.lnk"), "Juegos\\Sub");
    EXPECT_EQ(setup::startMenuFolder("CARPETA_MENU_INICIO   "), "");
    EXPECT_EQ(setup::startMenuFolder("\\Mi juego.lnk"), "");
}

// Each name goes through makeEntry with size 1, so every entry already passes the per-entry name
// check.
std::vector<setup::TInstalacion> package(std::initializer_list<const char*> names)
{
    std::vector<setup::TInstalacion> out;
    for (const char* n : names)
        out.push_back(setup::makeEntry(n, 1));
    return out;
}

TEST(SetupCheck, PackageNamesFitTogether)
{
    // Duplicate names pass, and "\\datos2" passes beside "\\datos\\..." because it only shares a
    // prefix. It is never a folder of another entry.
    EXPECT_FALSE(setup::packageProblem(package({"\\a", "\\a", "\\datos\\x", "\\datos\\y\\z", "\\datos2"})));
    EXPECT_FALSE(setup::packageProblem({}));
    const struct {
        std::vector<setup::TInstalacion> files;
        // The index reported is the entry whose whole name is also used as a folder by another
        // entry: "\\datos" at 1 or 0, and "\\datos\\y" at 1.
        int entry;
    } refused[] = {
        {package({"\\datos\\x", "\\datos"}), 1},
        {package({"\\datos", "\\datos\\y\\z"}), 0},
        {package({"\\a", "\\datos\\y", "\\datos\\y\\z"}), 1},
    };
    for (const auto& c : refused) {
        const auto problem = setup::packageProblem(c.files);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->entry, c.entry);
    }
    std::vector<setup::TInstalacion> many(256, setup::makeEntry("\\a", 0));
    // 256 entries are refused with entry -1, a whole-package refusal, even though duplicate names
    // alone pass.
    EXPECT_EQ(setup::packageProblem(many)->entry, -1);
    auto bad = package({"\\a", "\\b"});
    // Writing Nombre directly skips makeEntry, so packageProblem must catch the climbing name
    // itself.
    bad[1].Archivo.Nombre = "\\..\\b";
    EXPECT_EQ(setup::packageProblem(bad)->entry, 1);
    bad = package({"\\a"});
    // A Longitud of 3 disagrees with the 2-byte name "\\a" and is refused. With Longitud set right
    // again, a negative Tamanyo is refused for the same entry.
    bad[0].Archivo.Longitud = 3;
    EXPECT_EQ(setup::packageProblem(bad)->entry, 0);
    bad[0].Archivo.Longitud = 2;
    bad[0].Archivo.Tamanyo = -1;
    EXPECT_EQ(setup::packageProblem(bad)->entry, 0);
}

} // namespace
