#pragma once
// Colour schemes of the source editor: eight entries of style and colour each, their stored form
// in Config.ini and the rules for their names.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

namespace platform {
class IniFile;
}

// One entry: the style set (bit 0 bold, bit 1 italic, bit 2 underline) and a colour value
// (red + 256 * green + 65536 * blue).
struct TEntradaContraste {
    quint8 Estilo = 0;
    qint32 Color = 0;
    friend bool operator==(const TEntradaContraste&, const TEntradaContraste&) = default;
};

struct TContraste {
    TEntradaContraste Entradas[8];
    friend bool operator==(const TContraste& a, const TContraste& b)
    {
        for (int i = 0; i < 8; ++i)
            if (!(a.Entradas[i] == b.Entradas[i]))
                return false;
        return true;
    }
};

inline constexpr int kMaxContrastes = 20;
inline constexpr int kEntradasContraste = 8;
inline const QString kNombreDefault = QStringLiteral("Default    ");

// Style bits of an entry.
inline constexpr quint8 kEstiloNegrita = 1;
inline constexpr quint8 kEstiloCursiva = 2;
inline constexpr quint8 kEstiloSubrayado = 4;
inline constexpr quint8 kEstilosContraste = kEstiloNegrita | kEstiloCursiva | kEstiloSubrayado;

// The values of the built-in scheme and of every new one.
TContraste contrasteDefault();

// The sixteen colours of the colour list, in list order.
struct NamedColour {
    QString name;
    qint32 value;
};
const std::array<NamedColour, 16>& standardColours();
// Position of a colour value in the colour list, or -1 when it is none of the sixteen.
int standardColourIndex(qint32 value);

// The caret colour that stays visible on a background colour: white on dark ones, else black.
qint32 caretColourFor(qint32 background);

// --- stored form ---------------------------------------------------------------------------
// [aux] c: the stored count, Default included; [contrastes] c2..cN: the stored names, c(k)
// naming list position k-1; one section per stored scheme with the keys of schemeKeys().

// "c" and k: the name key of list position k-1 in [contrastes], and the colour key of entry k.
QString numberedKey(int k);
// The 32 keys of a scheme's section in the order they are written: for each entry i, c(i),
// a(i).negrita, a(i).cursiva, a(i).subrayado.
const QStringList& schemeKeys();

// [aux] c limited to what the table holds: 1 to kMaxContrastes.
int readStoredCount(const platform::IniFile& ini);
void writeStoredCount(platform::IniFile& ini, int count);
// [contrastes] c(k), empty when missing.
QString readStoredName(const platform::IniFile& ini, int k);
void writeStoredName(platform::IniFile& ini, int k, const QString& name);
// The stored names c2..cN of the file, in key order (the list's positions 1 to N-1).
QStringList readStoredNames(const platform::IniFile& ini);
// The scheme in section [name]: a missing colour is 0, a style bit is set only by the value 1.
TContraste readScheme(const platform::IniFile& ini, const QString& name);
// Writes the 32 keys into section [name], in the order of schemeKeys().
void writeScheme(platform::IniFile& ini, const QString& name, const TContraste& scheme);

// --- names -----------------------------------------------------------------------------------

// Why a name cannot be a scheme's section name (one of the fixed sections config, reciente, aux
// and contrastes in any letter case, "[" or "]", a control character, outer blanks or quotes,
// empty), as the text of the error box; nothing when it can.
std::optional<QString> sectionNameProblem(const QString& name);
// The scheme list's own search: whole texts, letter case ignored; -1 when not found.
int findSchemeName(const QStringList& names, const QString& name);
// The checks of a new scheme's name against the names in the list, in order: empty, already in
// the list, not usable as a section name. The error box's text, or nothing when it is accepted.
std::optional<QString> newSchemeNameProblem(const QString& name, const QStringList& names);

inline const QString kMensajeLimiteContrastes = QStringLiteral("El limite de constrastes es 20");
inline const QString kMensajeNombreVacio = QStringLiteral("Tienes que escribir un nombre para el contraste");
inline const QString kMensajeNombreExiste = QStringLiteral("El nombre introducido ya existe");

// --- font size -------------------------------------------------------------------------------

// The size text as a whole number, converted as platform::tryStrToInt does; nothing when it is
// not one (the caller reports platform::invalidIntegerMessage).
std::optional<int> parseFontSize(const QString& text);
