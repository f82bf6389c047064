/*
 * Builds the default scheme and the sixteen named colours, and gives the caret colour for a
 * background. It also maps schemes to and from Config.ini sections and checks scheme names.
 * readScheme and writeScheme share schemeKeys, so entry i's four keys are always at positions 4i
 * to 4i+3. The count in [aux] and the names in [contrastes] are read apart from the schemes' own
 * sections.
 */
#include "ide/core/colour_scheme.h"

#include "platform/core/convert.h"

#include "platform/core/ini_file.h"

#include <algorithm>

namespace {

const QString kAux = QStringLiteral("aux");
const QString kContrastes = QStringLiteral("contrastes");

// Style key of entry i: styleKey(3, ".negrita") gives "a3.negrita".
QString styleKey(int i, const char* suffix)
{
    return QStringLiteral("a") + QString::number(i) + QLatin1String(suffix);
}

} // namespace

TContraste contrasteDefault()
{
    TContraste c;
    const qint32 colours[kEntradasContraste] = {0, 32768, 255, 8421376, 0, 16777215, 32896, 0};
    for (int i = 0; i < kEntradasContraste; ++i)
        c.Entradas[i] = {quint8(i == 0 ? kEstiloNegrita : 0), colours[i]};
    return c;
}

const std::array<NamedColour, 16>& standardColours()
{
    // The order is the colour list's order; standardColourIndex returns positions in it.
    static const std::array<NamedColour, 16> colours = {{
        {QStringLiteral("Black"), 0},
        {QStringLiteral("Brown "), 128},
        {QStringLiteral("Green"), 32768},
        {QStringLiteral("Olive"), 32896},
        {QStringLiteral("Navy"), 8388608},
        {QStringLiteral("Violet "), 8388736},
        {QStringLiteral("Teal"), 8421376},
        {QStringLiteral("Grey"), 8421504},
        {QStringLiteral("LGrey"), 12632256},
        {QStringLiteral("Red "), 255},
        {QStringLiteral("Lime"), 65280},
        {QStringLiteral("Yellow  "), 65535},
        {QStringLiteral("Blue"), 16711680},
        {QStringLiteral("Purpl"), 16711935},
        {QStringLiteral("Cyan"), 16776960},
        {QStringLiteral("White "), 16777215},
    }};
    return colours;
}

int standardColourIndex(qint32 value)
{
    const auto& colours = standardColours();
    // All sixteen values differ, so each one maps to one position; any other value gives -1.
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i].value == value)
            return int(i);
    return -1;
}

qint32 caretColourFor(qint32 background)
{
    // Red is the low byte, green the next, and blue the third.
    const int r = background & 0xFF;
    const int g = (background >> 8) & 0xFF;
    const int b = (background >> 16) & 0xFF;
    // Perceived brightness, 0 to 255.
    const int brightness = (r * 299 + g * 587 + b * 114) / 1000;
    return brightness < 128 ? 0xFFFFFF : 0;
}

QString numberedKey(int k)
{
    return QStringLiteral("c") + QString::number(k);
}

const QStringList& schemeKeys()
{
    // The 32 keys are built once, on the first call.
    static const QStringList keys = [] {
        QStringList out;
        for (int i = 0; i < kEntradasContraste; ++i)
            out << numberedKey(i) << styleKey(i, ".negrita") << styleKey(i, ".cursiva")
                << styleKey(i, ".subrayado");
        return out;
    }();
    return keys;
}

int readStoredCount(const platform::IniFile& ini)
{
    // A missing key reads as 1, and stored values are clamped, so 0 becomes 1 and 25 becomes 20.
    return std::clamp(ini.readInteger(kAux, QStringLiteral("c"), 1), 1, kMaxContrastes);
}

void writeStoredCount(platform::IniFile& ini, int count)
{
    ini.writeInteger(kAux, QStringLiteral("c"), count);
}

QString readStoredName(const platform::IniFile& ini, int k)
{
    return ini.readString(kContrastes, numberedKey(k), QString());
}

QStringList readStoredNames(const platform::IniFile& ini)
{
    QStringList names;
    // k starts at 2 because c(k) names list position k-1 and position 0 (Default) has no name
    // read; a count of 1 gives an empty list.
    for (int k = 2, n = readStoredCount(ini); k <= n; ++k)
        names << readStoredName(ini, k);
    return names;
}

void writeStoredName(platform::IniFile& ini, int k, const QString& name)
{
    ini.writeString(kContrastes, numberedKey(k), name);
}

TContraste readScheme(const platform::IniFile& ini, const QString& name)
{
    const QStringList& keys = schemeKeys();
    TContraste c;
    for (int i = 0; i < kEntradasContraste; ++i) {
        TEntradaContraste& e = c.Entradas[i];
        // A missing colour key reads as 0.
        e.Color = ini.readInteger(name, keys[4 * i], 0);
        e.Estilo = 0;
        // Only the value 1 sets a style bit; a missing key, 0 or any other number leaves it off.
        if (ini.readInteger(name, keys[4 * i + 1], 0) == 1)
            e.Estilo |= kEstiloNegrita;
        if (ini.readInteger(name, keys[4 * i + 2], 0) == 1)
            e.Estilo |= kEstiloCursiva;
        if (ini.readInteger(name, keys[4 * i + 3], 0) == 1)
            e.Estilo |= kEstiloSubrayado;
    }
    return c;
}

void writeScheme(platform::IniFile& ini, const QString& name, const TContraste& scheme)
{
    const QStringList& keys = schemeKeys();
    for (int i = 0; i < kEntradasContraste; ++i) {
        const TEntradaContraste& e = scheme.Entradas[i];
        ini.writeInteger(name, keys[4 * i], e.Color);
        // Styles are written as 0 or 1, which readScheme turns back into the same bits.
        ini.writeInteger(name, keys[4 * i + 1], (e.Estilo & kEstiloNegrita) ? 1 : 0);
        ini.writeInteger(name, keys[4 * i + 2], (e.Estilo & kEstiloCursiva) ? 1 : 0);
        ini.writeInteger(name, keys[4 * i + 3], (e.Estilo & kEstiloSubrayado) ? 1 : 0);
    }
}

std::optional<QString> sectionNameProblem(const QString& name)
{
    // The empty check comes first; it also keeps front() and back() below from being called on an
    // empty string.
    if (name.isEmpty())
        return kMensajeNombreVacio;
    // The fixed section names are matched in any letter case, so "Config" is refused as well.
    for (const char* fixed : {"config", "reciente", "aux", "contrastes"})
        if (name.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0)
            return QStringLiteral("El nombre \"%1\" esta reservado para la configuracion de Kestrune")
                .arg(name);
    for (const QChar ch : name)
        if (ch == QLatin1Char('[') || ch == QLatin1Char(']') || ch.category() == QChar::Other_Control)
            return QStringLiteral("El nombre del contraste no puede contener corchetes ni caracteres de control");
    auto outer = [](QChar ch) {
        return ch == QLatin1Char(' ') || ch == QLatin1Char('"') || ch == QLatin1Char('\'');
    };
    // A name is refused if it starts or ends with a blank, a double quote or a single quote.
    if (outer(name.front()) || outer(name.back()))
        return QStringLiteral("El nombre del contraste no puede empezar ni acabar con blancos o comillas");
    return std::nullopt;
}

int findSchemeName(const QStringList& names, const QString& name)
{
    // The first case-insensitive match of the whole text wins.
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<QString> newSchemeNameProblem(const QString& name, const QStringList& names)
{
    if (name.isEmpty())
        return kMensajeNombreVacio;
    // The duplicate check runs before the section-name rules, so a name already in the list always
    // reports that it exists.
    if (findSchemeName(names, name) >= 0)
        return kMensajeNombreExiste;
    return sectionNameProblem(name);
}

std::optional<int> parseFontSize(const QString& text) { return platform::tryStrToInt(text); }
