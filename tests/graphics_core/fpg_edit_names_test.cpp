// The name filter of extracted maps and the map.exe arguments of the image-to-MAP conversion.
#include "graphics/core/fpg_edit.h"

#include <gtest/gtest.h>

namespace {

// One filter case: a label, the description given and the text expected back.
struct FilterCase {
    const char* name;
    QString description;
    QString kept;
};

// gtest prints a parameter through PrintTo, so a failure shows the case name rather than raw
// bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class NameFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NameFilter, KeepsOnlyTheAllowedCharactersInTheirOrder)
{
    EXPECT_EQ(FiltrarCaracteres(GetParam().description), GetParam().kept);
}

// Together the cases show which characters pass: letters, underscore, blank, dot, the digits 1 to
// 9 and the ten acute-accented vowels. Zero, dash, ñ, path separators, control characters, other
// accents and anything beyond Latin-1 are dropped. Case names double as test names, so they must
// stay unique.
INSTANTIATE_TEST_SUITE_P(
    Descriptions, NameFilter,
    ::testing::Values(
        FilterCase{"blank_and_dot_kept_zero_removed", "Heroe 2.0", "Heroe 2."},
        FilterCase{"enye_and_dash_removed", QString::fromUtf8("niño-1"), "nio1"},
        FilterCase{"everything_removed", QString::fromUtf8("0-ñÑ/\\:*\t\x01""0"), ""},
        FilterCase{"accented_vowels_kept", QString::fromUtf8("ÁÉÍÓÚáéíóú"), QString::fromUtf8("ÁÉÍÓÚáéíóú")},
        FilterCase{"other_accents_removed", QString::fromUtf8("àÀüÜçÇâ"), ""},
        FilterCase{"digits_one_to_nine", "0123456789", "123456789"},
        FilterCase{"letters_and_underscore", "az_AZ", "az_AZ"},
        FilterCase{"path_separators_removed", "../../etc/passwd", "....etcpasswd"},
        FilterCase{"characters_beyond_latin1_removed", QString::fromUtf8("a€b😀c"), "abc"},
        FilterCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct SwitchCase {
    const char* name;
    QString nombre, id, centro;
    QStringList arguments;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class ConvertSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ConvertSwitches, OneArgumentPerPartThatIsNotEmpty)
{
    const SwitchCase& c = GetParam();
    // The list always starts with -m. It adds +name, +id and +center only for parts that are not
    // empty, each as one argument with its text unchanged, blanks included.
    EXPECT_EQ(convertToMapArguments(c.nombre, c.id, c.centro), c.arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ConvertSwitches,
    ::testing::Values(
        SwitchCase{"all_three", "nave", "7", "[010,020]",
                   {"-m", "+name=nave", "+id=7", "+center=[010,020]"}},
        SwitchCase{"no_name", "", "7", "[000,000]", {"-m", "+id=7", "+center=[000,000]"}},
        SwitchCase{"no_name_no_id", "", "", "[000,000]", {"-m", "+center=[000,000]"}},
        SwitchCase{"name_with_blanks_stays_one_argument", "nave grande", "", "[1,2]",
                   {"-m", "+name=nave grande", "+center=[1,2]"}},
        SwitchCase{"code_as_typed", "x", "a b", "[,]", {"-m", "+name=x", "+id=a b", "+center=[,]"}},
        SwitchCase{"nothing", "", "", "", {"-m"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertNote, NamesTheImageAndTheMapBesideIt)
{
    // The note names the image by its file name and the map by its full path. The extension is
    // replaced by .map and the base name keeps its case.
    EXPECT_EQ(convertedToMapText("/img/nave.png"),
              "nave.png convertido a map y guardado en /img/nave.map");
    EXPECT_EQ(convertedToMapText("/img/a b/Nave.GIF"),
              "Nave.GIF convertido a map y guardado en /img/a b/Nave.map");
}

} // namespace
